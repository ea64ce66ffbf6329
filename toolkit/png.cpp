/*
 * Converts pictures between Cairo surfaces, plain RGBA pixels and PNG bytes. A surface is first
 * turned into straight-alpha pixels, which the encoder then writes to a buffer in memory; decoding
 * goes from bytes back to the same pixel form. No state outlives a call, and each codec context is
 * freed on every return path. Failures come back as an empty string or empty pixels, so callers
 * test for emptiness.
 */
#include "toolkit/png.hpp"

#include <cairo.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace toolkit {
namespace {

// Negative dimensions become 0 here, rather than wrapping to huge sizes in the unsigned arithmetic
// below.
std::size_t count(int n) {
  return static_cast<std::size_t>(std::max(0, n));
}

struct PngFree {
  void operator()(spng_ctx* png) const { spng_ctx_free(png); }
};
using Png = std::unique_ptr<spng_ctx, PngFree>;

constexpr int compressionLevel = 3;
constexpr int filters = SPNG_FILTER_CHOICE_NONE;

}  // namespace

std::string encodePng(cairo_surface_t* surface) {
  if (!surface) return {};
  return png(pixels(surface));
}

Pixels pixels(cairo_surface_t* surface) {
  // Cairo may still hold pending drawing; it must be flushed before the memory is read directly.
  cairo_surface_flush(surface);
  Pixels out;
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || out.width <= 0 || out.height <= 0) return {};
  out.rgba.reserve(count(out.width) * count(out.height) * 4);
  for (std::size_t y = 0; y < count(out.height); ++y) {
    // Rows are found by stride, in bytes, since Cairo may pad a row beyond its width times 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * count(stride));
    for (std::size_t x = 0; x < count(out.width); ++x) {
      // Cairo's ARGB32 is premultiplied, native-endian words.
      const std::uint32_t argb = row[x];
      const unsigned a = argb >> 24;
      // Most pixels are opaque or empty: no division for them.
      const auto straight = [a](unsigned premultiplied) {
        if (a == 255) return static_cast<std::uint8_t>(premultiplied);
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
        // must not reach the division.
        return static_cast<std::uint8_t>(a == 0 ? 0 : (premultiplied * 255 + a / 2) / a);
      };
      out.rgba.push_back(straight((argb >> 16) & 0xFF));
      out.rgba.push_back(straight((argb >> 8) & 0xFF));
      out.rgba.push_back(straight(argb & 0xFF));
      out.rgba.push_back(static_cast<std::uint8_t>(a));
    }
  }
  return out;
}

Pixels readPng(const std::string& bytes) {
  const Png png{spng_ctx_new(0)};
  std::size_t size = 0;
  spng_ihdr header{};
  // Pictures of widgets: a few thousand pixels a side at most.
  if (!png || spng_set_image_limits(png.get(), 16384, 16384) != 0 ||
      spng_set_png_buffer(png.get(), bytes.data(), bytes.size()) != 0 ||
      spng_get_ihdr(png.get(), &header) != 0 ||
      spng_decoded_image_size(png.get(), SPNG_FMT_RGBA8, &size) != 0) {
    return {};
  }
  // The limits set above keep both sides within 16384, so the casts to int lose nothing.
  Pixels out{static_cast<int>(header.width), static_cast<int>(header.height), {}};
  out.rgba.resize(size);
  // The tRNS flag carries transparency stored outside the pixels into the alpha channel.
  if (spng_decode_image(png.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
    return {};
  }
  return out;
}

std::string png(const Pixels& in) {
  // The encoder reads exactly four bytes per pixel, so a buffer that disagrees with the dimensions
  // is refused before any context is made.
  if (in.rgba.size() != count(in.width) * count(in.height) * 4 || in.rgba.empty()) return {};
  const Png png{spng_ctx_new(SPNG_CTX_ENCODER)};
  // Widgets are flat colours and text: rows unfiltered at a fast zlib level compress about as
  // well as the usual adaptive filters at level 6, in a fifth of the time.
  spng_ihdr header{static_cast<std::uint32_t>(in.width),
                   static_cast<std::uint32_t>(in.height),
                   8,
                   SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
                   0,
                   0,
                   0};
  if (!png || spng_set_option(png.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_set_option(png.get(), SPNG_IMG_COMPRESSION_LEVEL, compressionLevel) != 0 ||
      spng_set_option(png.get(), SPNG_FILTER_CHOICE, filters) != 0 ||
      spng_set_ihdr(png.get(), &header) != 0 ||
      spng_encode_image(png.get(), in.rgba.data(), in.rgba.size(), SPNG_FMT_PNG,
                        SPNG_ENCODE_FINALIZE) != 0) {
    return {};
  }
  std::size_t length = 0;
  int error = 0;
  // libspng hands over ownership of the finished buffer, which comes from malloc: it is released
  // with free, after the string has copied it.
  std::unique_ptr<void, decltype(&std::free)> buffer{
      spng_get_png_buffer(png.get(), &length, &error), std::free};
  if (!buffer || error != 0) return {};
  return std::string(static_cast<const char*>(buffer.get()), length);
}

}  // namespace toolkit

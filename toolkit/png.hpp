#pragma once

// PNG files: pictures written at settings of our own (libspng), and read back for the tests'
// references and the gallery's sheet.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace toolkit {

// Pixels as 8-bit red, green, blue and alpha, not premultiplied, row after row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// An image surface's pixels.
Pixels pixels(cairo_surface_t* surface);
// An image surface's pixels as PNG bytes; empty if there is none.
std::string encodePng(cairo_surface_t* surface);
// A PNG file's bytes read back; empty pixels if they are not a PNG it reads.
Pixels readPng(const std::string& bytes);
// Pixels as a PNG file's bytes.
std::string png(const Pixels& pixels);

}  // namespace toolkit

// The snapshot as the CRM writes it: any bytes are decoded into the records or refused, alike by
// the copying decoder, the one reading in place and the file read.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/exiger.hpp"
#include "model/json.hpp"
#include "model/lecture.hpp"

namespace {

using crm::Instantane;
using crm::OuRefus;
using crm::Refus;

// Records have no equality of their own: two decodings agree when they encode alike.
bool memes(const OuRefus<Instantane>& a, const OuRefus<Instantane>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* refus = std::get_if<Refus>(&a)) return *refus == std::get<Refus>(b);
  return crm::encoder(std::get<Instantane>(a)) == crm::encoder(std::get<Instantane>(b));
}

// The file read, on a file in memory named by its descriptor: never the user's snapshot.
OuRefus<Instantane> lireFichier(std::string_view octets) {
  const int fd = memfd_create("instantane", MFD_CLOEXEC);
  EXIGER(fd >= 0);
  for (std::size_t ecrits = 0; ecrits < octets.size();) {
    const auto n = write(fd, octets.data() + ecrits, octets.size() - ecrits);
    EXIGER(n > 0);
    ecrits += static_cast<std::size_t>(n);
  }
  auto lu = crm::lire("/proc/self/fd/" + std::to_string(fd));
  close(fd);
  return lu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);
  const auto copie = crm::decoder<Instantane>(texte);

  std::vector<char> tampon(size + crm::rembourrageJson, '\0');
  std::copy(texte.begin(), texte.end(), tampon.begin());
  const auto enPlace = crm::decoderRembourre<Instantane>({tampon.data(), size});
  EXIGER(memes(copie, enPlace));

  if (size < crm::tailleRefusee) {
    auto attendu = copie;
    if (const auto* lu = std::get_if<Instantane>(&attendu); lu && lu->version != 1) {
      attendu = Refus{crm::Probleme::versionInconnue, "version"};
    }
    EXIGER(memes(lireFichier(texte), attendu));
  }

  // What was accepted is written back as the CRM would and read again to the same records.
  if (const auto* instantane = std::get_if<Instantane>(&copie)) {
    const auto json = crm::encoder(*instantane);
    const auto relu = crm::decoder<Instantane>(json);
    EXIGER(std::holds_alternative<Instantane>(relu));
    EXIGER(crm::encoder(std::get<Instantane>(relu)) == json);
  }
  return 0;
}

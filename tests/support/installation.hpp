#pragma once

// Programs laid out as installed, for the tests that run them: the build tree's own installation,
// and prefixes of a test's own (bin/, libexec/widgets-crm/, share/widgets-crm/fonts/) where a
// test puts copies of the programs beside the extension, or a fake one, and the fonts.

#include <filesystem>
#include <initializer_list>

#include "plateforme/installation.hpp"

namespace crm::test {

// The installation the programs of the folder `binaires` find.
inline plateforme::Installation installationDe(const std::filesystem::path& binaires) {
  return plateforme::Installation::autourDe(binaires / "hote-widgets");
}

// A prefix at `racine`: copies of `programmes` from `binaires` in its bin/, its extension a
// copy of `extension` (none when empty: the test writes its own there), and a copy of the fonts
// of the installation around `binaires`; all readable by every user. Where its programs find
// the extension and the fonts.
inline plateforme::Installation preparerPrefixe(const std::filesystem::path& racine,
                                                const std::filesystem::path& binaires,
                                                std::initializer_list<const char*> programmes,
                                                const std::filesystem::path& extension) {
  namespace fs = std::filesystem;
  const auto bin = racine / "bin";
  fs::create_directories(bin);
  for (const char* programme : programmes) fs::copy_file(binaires / programme, bin / programme);
  const auto installation = plateforme::Installation::autourDe(bin / "hote-widgets");
  fs::create_directories(installation.extension.parent_path());
  if (!extension.empty()) fs::copy_file(extension, installation.extension);
  fs::create_directories(installation.polices);
  fs::copy(installationDe(binaires).polices, installation.polices, fs::copy_options::recursive);
  for (const auto& entree : fs::recursive_directory_iterator(racine)) {
    fs::permissions(entree.path(), fs::perms::others_read | fs::perms::group_read,
                    fs::perm_options::add);
    if (entree.is_directory()) {
      fs::permissions(entree.path(), fs::perms::others_exec | fs::perms::group_exec,
                      fs::perm_options::add);
    }
  }
  return installation;
}

}  // namespace crm::test

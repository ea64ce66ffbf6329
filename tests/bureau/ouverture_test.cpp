/*
 * Checks which links `ouvrir` hands on, against a desktop built from files in a temporary folder.
 * Each test points the four XDG variables at its own folder before calling `ouvrir`, so the
 * handlers installed on the machine play no part. A null result means the link was opened;
 * otherwise the result is the sentence to show.
 */
#include "bureau/ouverture.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/bureau/ecran.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;

// Only the CRM's own links reach its handler; anything else an extension could put in a view is
// refused, whatever handler the desktop has for it.
TEST(Ouverture, SeulsLesLiensDuCRMSontOuverts) {
  crm::test::DossierTemporaire temporaire;
  const auto& racine = temporaire.chemin();
  const auto recu = racine / "recu";
  const auto faux = racine / "faux";
  // Appends its first argument as a line, so a second launch would add to the file rather than
  // hide the first.
  std::ofstream(faux) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << recu.string() << "'\n";
  fs::permissions(faux, fs::perms::owner_all);
  fs::create_directories(racine / "applications");
  // Registered for https and file as well, so those refusals cannot come from a missing handler.
  std::ofstream(racine / "applications" / "faux.desktop")
      << "[Desktop Entry]\nType=Application\nName=Faux\nExec=" << faux.string()
      << " %u\nMimeType=x-scheme-handler/crm-korvane;x-scheme-handler/https;"
         "x-scheme-handler/file;\nNoDisplay=true\n";
  std::ofstream(racine / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/crm-korvane=faux.desktop\n"
         "x-scheme-handler/https=faux.desktop\nx-scheme-handler/file=faux.desktop\n";
  for (const char* nom : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
    setenv(nom, racine.c_str(), 1);
  }

  const std::string refus =
      "Ce lien ne mène pas à l’application CRM Korvane : il n’est pas ouvert.";
  // An upper-case scheme and a link without the two slashes are refused too.
  const std::pair<std::string, std::optional<std::string>> cas[] = {
      {"https://exemple.invalid/", refus},
      {"file:///etc/passwd", refus},
      {"CRM-KORVANE://ouvrir", refus},
      {"crm-korvane:ouvrir", refus},
      {"crm-korvane://ouvrir?chemin=%2Fsav", std::nullopt},
  };
  for (const auto& [url, attendu] : cas) EXPECT_EQ(ouvrir(url, nullptr), attendu) << url;
  std::string lu;
  // The handler is a process of its own and may write after `ouvrir` has returned, hence the wait.
  EXPECT_TRUE(test::attendre([&] {
    std::ifstream f(recu);
    lu.assign(std::istreambuf_iterator<char>(f), {});
    return !lu.empty();
  }));
  // The escape %2F must arrive undecoded.
  EXPECT_EQ(lu, "crm-korvane://ouvrir?chemin=%2Fsav\n");
}

// The link has the accepted form, so the sentence can only come from the empty folder offering no
// handler.
TEST(Ouverture, SansApplicationUnePhrase) {
  crm::test::DossierTemporaire vide;
  for (const char* nom : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
    setenv(nom, vide.chemin().c_str(), 1);
  }
  EXPECT_EQ(ouvrir("crm-korvane://ouvrir", nullptr),
            "Aucune application n’ouvre les liens du CRM sur ce poste : installez l’application "
            "CRM Korvane.");
}

}  // namespace
}  // namespace bureau

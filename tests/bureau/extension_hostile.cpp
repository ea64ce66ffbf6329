// A hostile extension, for the board's tests and benchmarks: it keeps to every bound the host
// sets on one answer, and answers as large as they allow. Its catalogue offers six widgets in
// every size; every timeline, preview included, is 64 entries whose two views are each a column
// of 1646 spacers (3.8 MB in all, under the board's 4 MiB a line), read back by the toolkit as
// far larger trees; a list of choices is empty. It reads and writes nothing else.

#include <chrono>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/instant.hpp"

namespace {

using Json = nlohmann::ordered_json;

constexpr int entrees = 64;
constexpr int espaces = 1646;

std::string catalogue() {
  Json widgets = Json::array();
  for (int i = 0; i < 6; ++i) {
    widgets.push_back({{"kind", "Hostile" + std::to_string(i)},
                       {"nom", "Extension hostile n° " + std::to_string(i)},
                       {"description", "Des réponses aussi grandes que les bornes le permettent."},
                       {"familles", {"systemSmall", "systemMedium", "systemLarge"}}});
  }
  return Json{{"widgets", std::move(widgets)}}.dump();
}

// Entries an hour apart from a minute ago, the next timeline asked in an hour.
std::string chronologie() {
  std::string vue = R"({"kind":"vstack","alignment":"center","children":[)";
  for (int i = 0; i < espaces; ++i)
    vue += i == 0 ? R"({"kind":"spacer"})" : R"(,{"kind":"spacer"})";
  vue += "]}";
  const auto debut = host::now() - std::chrono::minutes{1};
  std::string texte = R"({"entrees":[)";
  for (int i = 0; i < entrees; ++i) {
    texte += (i == 0 ? "" : ",") + std::string(R"({"date":")") +
             host::formatInternetDateTime(debut + std::chrono::hours{i}) +
             R"(","entree":{},"vues":{"light":)" + vue + R"(,"dark":)" + vue + "}}";
  }
  return texte + R"(],"rechargement":")" +
         host::formatInternetDateTime(debut + std::chrono::hours{1}) + "\"}";
}

}  // namespace

int main() {
  const auto offres = catalogue();
  const auto timeline = chronologie();
  const std::string choix = R"({"choix":[],"defaut":null})";
  for (std::string ligne; std::getline(std::cin, ligne);) {
    const auto requete = Json::parse(ligne, nullptr, false);
    if (!requete.is_object()) return 1;
    const auto quoi = requete.value("requete", "");
    const auto& reponse = quoi == "catalogue" ? offres : quoi == "choix" ? choix : timeline;
    // The answer repeats its request's id, as the last member.
    std::cout << std::string_view(reponse).substr(0, reponse.size() - 1)
              << ",\"id\":" << requete.value("id", Json()).dump() << "}\n"
              << std::flush;
  }
}

/*
 * Writes widget entries as JSON straight into the caller's string, which is appended to and never
 * cleared. Objet writes the braces, commas and keys, while each value is a small function that
 * receives the output and writes itself in its turn. Several of those functions hold only a
 * reference to their value, so they are called within the statement that makes them.
 */
#include "timeline/json_entrees.hpp"

#include "model/json.hpp"

namespace crm {

namespace {

// An object appended member by member, in the order written, then closed by `fin`; each value
// is written by a function of the output.
class Objet {
 public:
  // Opens the brace at once, so an Objet must be created at the very place its text belongs, and
  // fin must be called to close it.
  explicit Objet(std::string& sortie) : sortie_(sortie) { sortie_ += '{'; }
  // A copy would write to the same string with its own premier_, and the two would disagree on
  // commas.
  Objet(const Objet&) = delete;
  Objet& operator=(const Objet&) = delete;

  template <class Valeur>
  Objet& membre(std::string_view cle, Valeur&& valeur) {
    if (!premier_) sortie_ += ',';
    premier_ = false;
    sortie_ += '"';
    sortie_ += cle;  // keys are this file's own, plain ASCII
    sortie_ += "\":";
    valeur(sortie_);
    return *this;
  }
  void fin() { sortie_ += '}'; }

 private:
  std::string& sortie_;
  bool premier_ = true;
};

auto texte(const std::string& valeur) {
  return [&valeur](std::string& sortie) { ecrireTexte(valeur, sortie); };
}

auto litteral(std::string_view json) {
  return [json](std::string& sortie) { sortie += json; };
}

auto booleen(bool valeur) {
  return litteral(valeur ? "true" : "false");
}

auto date(std::optional<host::Instant> instant) {
  return [instant](std::string& sortie) {
    if (instant) {
      // The formatted date is a temporary that texte refers to; it lives to the end of this
      // statement, by which time it has been written.
      texte(host::formatInternetDateTime(*instant))(sortie);
    } else {
      sortie += "null";
    }
  };
}

template <class Record>
auto enregistrement(const Record& record) {
  return [&record](std::string& sortie) { encoder(record, sortie); };
}

void etatJson(const Etat& etat, std::string& sortie) {
  Objet objet(sortie);
  // The two cases without data give an object with one member, such as {"cas":"pasRelie"}.
  if (std::holds_alternative<Etat::pasRelie>(etat.cas)) {
    objet.membre("cas", litteral(R"("pasRelie")")).fin();
    return;
  }
  if (std::holds_alternative<Etat::aChoisir>(etat.cas)) {
    objet.membre("cas", litteral(R"("aChoisir")")).fin();
    return;
  }
  // Reached only once the other two cases are ruled out: std::get throws if the variant holds
  // anything but donnees.
  const auto& donnees = std::get<Etat::donnees>(etat.cas);
  objet.membre("cas", litteral(R"("donnees")"))
      .membre("espace", enregistrement(donnees.espace))
      .membre("programme",
              [&](std::string& s) {
                s += '[';
                // The comma goes before each item but the first, so an empty programme gives []
                // and two items give [a,b].
                for (std::size_t i = 0; i < donnees.programme.size(); ++i) {
                  if (i > 0) s += ',';
                  encoder(donnees.programme[i], s);
                }
                s += ']';
              })
      .membre("discret", booleen(donnees.discret))
      .membre("releve", date(donnees.releve))
      .membre("horsLigne", booleen(donnees.horsLigne))
      .fin();
}

}  // namespace

void entryJson(const Entree& entree, std::string& sortie) {
  Objet(sortie)
      .membre("date", date(entree.date))
      .membre("etat", [&](std::string& s) { etatJson(entree.etat, s); })
      .fin();
}

void entryJson(const EntreeCRM& entree, std::string& sortie) {
  Objet(sortie)
      .membre("date", date(entree.date))
      .membre("instantane",
              [&](std::string& s) {
                if (entree.instantane) {
                  encoder(*entree.instantane, s);
                } else {
                  s += "null";
                }
              })
      .membre("exemple", booleen(entree.exemple))
      .fin();
}

// The CRM entry is nested whole, with its own date. Without a snapshot or a choice the result has
// the form {"date":…,"crm":{"date":…,"instantane":null,"exemple":false},"choix":null}.
void entryJson(const EntreeChiffre& entree, std::string& sortie) {
  Objet(sortie)
      .membre("date", date(entree.date))
      .membre("crm", [&](std::string& s) { entryJson(entree.crm, s); })
      .membre("choix",
              [&](std::string& s) {
                if (entree.choix) {
                  texte (*entree.choix)(s);
                } else {
                  s += "null";
                }
              })
      .fin();
}

}  // namespace crm

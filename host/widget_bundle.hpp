#pragma once

// The standard entry of a widget bundle: it answers the host's requests, one JSON message per
// line on standard input, one answer per line on standard output, until the input ends. The
// messages are described in docs/protocole.md. A request that cannot be answered gets
// {"erreur": "..."} on its line; nothing else is ever written.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/element_json.hpp"
#include "host/widget_configuration.hpp"
#include "host/wire_names.hpp"

namespace host {

// An entry the host can store and show: the bundle writes each with `entryJson(entry)`, found by
// argument-dependent lookup, appending compact JSON text to the answer.
template <class Entry>
concept JsonEntry = requires(const Entry& entry, std::string& out) {
  entryJson(entry, out);
};

namespace protocol {

using Json = nlohmann::ordered_json;

inline Json error(std::string message) {
  return Json{{"erreur", std::move(message)}};
}

// An answer's text: compact JSON on one line, bytes that are not UTF-8 replaced.
inline std::string serialized(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The names both ends spell, from host/wire_names.hpp.
using wire::colorScheme;
using wire::family;
using wire::familyName;

template <class Entity>
Json entityJson(const Entity& entity) {
  return Json{{"id", entity.id}, {"titre", entity.displayRepresentation().title}};
}

template <class Entity>
Json entitiesJson(const std::vector<Entity>& entities) {
  auto list = Json::array();
  for (const auto& entity : entities) list.push_back(entityJson(entity));
  return list;
}

// A string field of the request, absent when missing or of another type.
inline std::optional<std::string> text(const nlohmann::json& request, const char* key) {
  const auto it = request.find(key);
  if (it == request.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

template <class Configuration>
Json catalogueEntry(const Configuration& configuration) {
  auto families = Json::array();
  for (const auto f : configuration.families()) families.push_back(familyName(f));
  Json widget{{"kind", configuration.kind()},
              {"nom", configuration.displayName()},
              {"description", configuration.descriptionText()},
              {"familles", std::move(families)}};
  if constexpr (AppIntentWidget<Configuration>) {
    using Intent = typename Configuration::IntentType;
    widget["intention"] = std::string(Intent::title);
    widget["parametre"] = std::string((Intent{}.*Intent::parameter).title);
    widget["entite"] = std::string(ParameterEntity<Intent>::typeDisplayRepresentation.name);
  }
  return widget;
}

template <class Configuration>
Json choices(const Configuration& configuration, const nlohmann::json& request) {
  if constexpr (AppIntentWidget<Configuration>) {
    using Entity = ParameterEntity<typename Configuration::IntentType>;
    const typename Entity::DefaultQuery query;
    const auto defaultChoice = query.defaultResult();
    Json answer;
    if (const auto ids = request.find("ids"); ids != request.end()) {
      if (!ids->is_array()) return error("« ids » doit être une liste d’identifiants.");
      std::vector<std::string> identifiers;
      for (const auto& id : *ids) {
        if (!id.is_string()) return error("« ids » doit être une liste d’identifiants.");
        identifiers.push_back(id.get<std::string>());
      }
      answer["choix"] = entitiesJson(query.entities(identifiers));
    } else {
      answer["choix"] = entitiesJson(query.suggestedEntities());
    }
    answer["defaut"] = defaultChoice ? entityJson(*defaultChoice) : Json(nullptr);
    return answer;
  } else {
    return error("Le widget « " + configuration.kind() + " » ne se configure pas.");
  }
}

// The entries of a placeholder, snapshot or timeline request, and the reload instant.
template <class Entry>
struct Answer {
  std::vector<Entry> entries;
  std::optional<Instant> reload;
};

template <class Configuration>
std::optional<Answer<typename Configuration::Entry>> entries(
    const Configuration& configuration, const std::string& kind,
    const std::optional<std::string>& choice, bool preview) {
  using Entry = typename Configuration::Entry;
  const TimelineProviderContext context{preview};
  const auto& provider = configuration.provider();
  if (kind == wire::placeholder)
    return Answer<Entry>{{provider.placeholder(context)}, std::nullopt};
  if constexpr (AppIntentWidget<Configuration>) {
    using Intent = typename Configuration::IntentType;
    using Entity = ParameterEntity<Intent>;
    // As the host keeps it: the chosen entity, found again, or its identifier alone when the
    // catalogue no longer holds it.
    Intent intent;
    if (choice) {
      const auto found = typename Entity::DefaultQuery{}.entities({*choice});
      Entity entity = found.empty() ? Entity{} : found.front();
      entity.id = *choice;
      (intent.*Intent::parameter).wrappedValue = std::move(entity);
    }
    if (kind == wire::snapshot)
      return Answer<Entry>{{provider.snapshot(intent, context)}, std::nullopt};
    if (kind == wire::timeline) {
      auto timeline = provider.timeline(intent, context);
      return Answer<Entry>{std::move(timeline.entries), timeline.policy.date()};
    }
  } else {
    std::optional<Answer<Entry>> answer;
    if (kind == wire::snapshot) {
      provider.getSnapshot(context, [&](Entry entry) {
        answer = Answer<Entry>{{std::move(entry)}, std::nullopt};
      });
      return answer;
    }
    if (kind == wire::timeline) {
      provider.getTimeline(context, [&](Timeline<Entry> timeline) {
        answer = Answer<Entry>{std::move(timeline.entries), timeline.policy.date()};
      });
      return answer;
    }
  }
  return std::nullopt;
}

// The environment a view is drawn in, from `famille`, `apparence` and `rendu` of `fields`; an
// error when one names nothing the widget offers.
template <class Configuration>
std::variant<EnvironmentValues, Json> drawingEnvironment(const Configuration& configuration,
                                                         const nlohmann::json& fields) {
  const auto familyText = text(fields, "famille").value_or("");
  const auto chosenFamily = family(familyText);
  const auto& offered = configuration.families();
  if (!chosenFamily || std::find(offered.begin(), offered.end(), *chosenFamily) == offered.end()) {
    return error("Le widget « " + configuration.kind() + " » n’existe pas dans la taille « " +
                 familyText + " ».");
  }
  EnvironmentValues environment{*chosenFamily};
  const auto appearance = text(fields, "apparence").value_or("light");
  if (!colorScheme(appearance)) return error("Apparence inconnue : « " + appearance + " ».");
  environment.colorScheme = *colorScheme(appearance);
  const auto rendering = text(fields, "rendu").value_or("fullColor");
  const auto mode = wire::renderingMode(rendering);
  if (!mode) return error("Rendu inconnu : « " + rendering + " ».");
  environment.widgetRenderingMode = *mode;
  return environment;
}

// The views a timeline's entries are drawn with, asked with it: each entry drawn, from itself
// alone, in each appearance of `vues`, so that the host holds what it shows and switches
// appearance without asking again.
struct Drawings {
  EnvironmentValues environment;
  std::vector<ColorScheme> schemes;
};

template <class Configuration>
std::variant<std::optional<Drawings>, Json> drawings(const Configuration& configuration,
                                                     const nlohmann::json& message) {
  const auto fields = message.find("vues");
  if (fields == message.end() || fields->is_null()) return std::nullopt;
  static const auto refused =
      "« vues » doit dire « famille », « rendu » et une liste d’« apparences ».";
  if (!fields->is_object()) return error(refused);
  for (const char* key : {"famille", "rendu"}) {
    const auto value = fields->find(key);
    if (value != fields->end() && !value->is_string()) return error(refused);
  }
  auto drawing = drawingEnvironment(configuration, *fields);
  if (auto* wrong = std::get_if<Json>(&drawing)) return std::move(*wrong);
  Drawings result{std::get<EnvironmentValues>(drawing), {}};
  const auto schemes = fields->find("apparences");
  if (schemes == fields->end() || !schemes->is_array() || schemes->empty()) return error(refused);
  for (const auto& scheme : *schemes) {
    if (!scheme.is_string()) return error(refused);
    const auto name = scheme.get<std::string>();
    const auto chosen = colorScheme(name);
    if (!chosen) return error("Apparence inconnue : « " + name + " ».");
    if (std::find(result.schemes.begin(), result.schemes.end(), *chosen) == result.schemes.end())
      result.schemes.push_back(*chosen);
  }
  return std::optional<Drawings>(std::move(result));
}

// Written as text entry by entry: a timeline's entries may each carry a whole snapshot, and
// none is held as a document.
template <class Configuration>
requires JsonEntry<typename Configuration::Entry> std::string request(
    const Configuration& configuration, const nlohmann::json& message, const std::string& kind) {
  auto asked = drawings(configuration, message);
  if (auto* refused = std::get_if<Json>(&asked)) return serialized(*refused);
  const auto& views = std::get<std::optional<Drawings>>(asked);
  const auto choice = text(message, "choix");
  const bool preview = message.value("apercu", false);
  const auto answer = entries(configuration, kind, choice, preview);
  if (!answer) return serialized(error("Requête inconnue : « " + kind + " »."));
  std::string reply = R"({"entrees":[)";
  for (const auto& entry : answer->entries) {
    if (reply.back() != '[') reply += ',';
    reply += R"({"date":)";
    reply += serialized(formatInternetDateTime(entry.date));
    reply += R"(,"entree":)";
    entryJson(entry, reply);
    if (views) {
      reply += R"(,"vues":{)";
      for (const auto scheme : views->schemes) {
        if (reply.back() != '{') reply += ',';
        auto environment = views->environment;
        environment.colorScheme = scheme;
        reply += '"';
        reply += wire::colorSchemeName(scheme);
        reply += R"(":)";
        reply += serialized(toJson(withEnvironment(configuration.view(entry), environment).body()));
      }
      reply += '}';
    }
    reply += '}';
    // The entries of one answer are alike in size: room for them all at once, rather than
    // doubling the text while it grows.
    if (&entry == &answer->entries.front())
      reply.reserve(reply.size() * answer->entries.size() + 256);
  }
  reply += R"(],"rechargement":)";
  reply += answer->reload ? serialized(formatInternetDateTime(*answer->reload)) : "null";
  reply += '}';
  return reply;
}

template <class Configuration>
Json view(const Configuration& configuration, const nlohmann::json& message) {
  auto drawing = drawingEnvironment(configuration, message);
  if (auto* refused = std::get_if<Json>(&drawing)) return std::move(*refused);
  const auto environment = std::get<EnvironmentValues>(drawing);

  const auto source = text(message, "source").value_or("timeline");
  auto answer =
      entries(configuration, source, text(message, "choix"), message.value("apercu", false));
  if (!answer) return error("Requête inconnue : « " + source + " ».");
  const auto index = message.value("entree", 0);
  if (index < 0 || static_cast<std::size_t>(index) >= answer->entries.size()) {
    return error("Il n’y a pas d’entrée " + std::to_string(index) + " : la réponse en compte " +
                 std::to_string(answer->entries.size()) + ".");
  }
  // The other entries, each of which may hold a whole snapshot, go before the view takes its own
  // copy of this one.
  const auto entry = std::move(answer->entries[static_cast<std::size_t>(index)]);
  answer.reset();
  const auto tree = withEnvironment(configuration.view(entry), environment).body();
  return Json{{"date", formatInternetDateTime(entry.date)}, {"vue", toJson(tree)}};
}

// The answer to one message, as compact JSON text.
template <class Bundle>
std::string answer(const Bundle& bundle, const nlohmann::json& message) {
  if (message.is_discarded() || !message.is_object())
    return serialized(error("Message illisible : ce n’est pas un objet JSON."));
  const auto requestKind = text(message, "requete");
  if (!requestKind) return serialized(error("Le message ne dit pas sa « requete »."));
  const auto widgets = bundle.body();

  if (*requestKind == wire::catalogue) {
    auto list = Json::array();
    std::apply([&](const auto&... widget) { (list.push_back(catalogueEntry(widget.body())), ...); },
               widgets);
    return serialized(Json{{"widgets", std::move(list)}});
  }

  const auto kind = text(message, "kind");
  if (!kind) return serialized(error("Le message ne dit pas de quel widget (« kind ») il s’agit."));
  // Fields of the wrong type are refused, never read as absent.
  const auto wrong = [&](const char* key, auto&& isRightType) {
    const auto it = message.find(key);
    return it != message.end() && !it->is_null() && !isRightType(*it);
  };
  if (wrong("choix", [](const auto& v) { return v.is_string(); })) {
    return serialized(error("« choix » doit être l’identifiant choisi, un texte."));
  }
  if (wrong("apercu", [](const auto& v) { return v.is_boolean(); })) {
    return serialized(error("« apercu » doit valoir true ou false."));
  }
  if (wrong("entree", [](const auto& v) { return v.is_number_integer(); })) {
    return serialized(error("« entree » doit être un numéro d’entrée."));
  }
  for (const char* key : {"famille", "apparence", "rendu", "source"}) {
    if (wrong(key, [](const auto& v) { return v.is_string(); })) {
      return serialized(error(std::string("« ") + key + " » doit être un texte."));
    }
  }
  std::optional<std::string> result;
  std::apply(
      [&](const auto&... widget) {
        const auto one = [&](const auto& declaration) {
          if (result || declaration.kind != *kind) return;
          const auto configuration = declaration.body();
          if (*requestKind == wire::choices) {
            result = serialized(choices(configuration, message));
          } else if (*requestKind == wire::view) {
            result = serialized(view(configuration, message));
          } else {
            result = request(configuration, message, *requestKind);
          }
        };
        (one(widget), ...);
      },
      widgets);
  return result ? std::move(*result) : serialized(error("Widget inconnu : « " + *kind + " »."));
}

}  // namespace protocol

// Serves the host until its input ends; returns the process's exit code. An answer repeats its
// request's "id", whatever it is, so that the host can match them.
template <class Bundle>
int serveWidgetBundle(const Bundle& bundle, std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    const auto message = nlohmann::json::parse(line, nullptr, false);
    std::string reply;
    try {
      reply = protocol::answer(bundle, message);
    } catch (const std::exception&) {
      // A malformed value deep in a request (a number where text was due): never a crash.
      reply = protocol::serialized(protocol::error("Requête mal formée."));
    }
    if (message.is_object()) {
      if (const auto id = message.find("id"); id != message.end()) {
        // The answer is an object: its id goes last, inside it.
        reply.pop_back();
        reply += R"(,"id":)";
        reply += id->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        reply += '}';
      }
    }
    out << reply << '\n' << std::flush;
  }
  return 0;
}

}  // namespace host

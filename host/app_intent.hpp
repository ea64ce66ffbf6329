#pragma once

// The configuration framework: intents with one parameter, the entities a user picks in the
// widget editor, and the queries that list them.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host {

// How an entity is shown in the editor.
struct DisplayRepresentation {
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> image;

  friend bool operator==(const DisplayRepresentation&, const DisplayRepresentation&) = default;
};

// How the kind of an entity is named in the editor.
struct TypeDisplayRepresentation {
  std::string_view name;
};

// The one parameter of a configuration intent: its title, and the chosen entity, if any.
template <class Entity>
struct IntentParameter {
  std::string_view title;
  std::optional<Entity> wrappedValue;
};

template <class Query>
concept EntityQuery = std::default_initializable<Query> &&
    requires(const Query& query, const std::vector<std::string>& identifiers) {
  typename Query::Entity;
  { query.entities(identifiers) } -> std::same_as<std::vector<typename Query::Entity>>;
  { query.suggestedEntities() } -> std::same_as<std::vector<typename Query::Entity>>;
  { query.defaultResult() } -> std::same_as<std::optional<typename Query::Entity>>;
};

template <class Entity>
concept AppEntity = std::copyable<Entity> && requires(const Entity& entity) {
  { entity.id } -> std::convertible_to<std::string>;
  { entity.displayRepresentation() } -> std::same_as<DisplayRepresentation>;
  { Entity::typeDisplayRepresentation } -> std::convertible_to<TypeDisplayRepresentation>;
  requires EntityQuery<typename Entity::DefaultQuery>;
  requires std::same_as<typename Entity::DefaultQuery::Entity, Entity>;
};

namespace detail {
template <class MemberPointer>
struct Parameter;
template <class Intent, class Entity>
struct Parameter<IntentParameter<Entity> Intent::*> {
  using EntityType = Entity;
};
}  // namespace detail

// An intent names its one parameter with `static constexpr auto parameter = &Intent::member;`.
template <class Intent>
using ParameterEntity =
    typename detail::Parameter<std::remove_cvref_t<decltype(Intent::parameter)>>::EntityType;

template <class Intent>
concept WidgetConfigurationIntent = std::default_initializable<Intent> && std::copyable<Intent> &&
    requires(const Intent& intent) {
  { Intent::title } -> std::convertible_to<std::string_view>;
  requires AppEntity<ParameterEntity<Intent>>;
  { (intent.*Intent::parameter).title } -> std::convertible_to<std::string_view>;
};

}  // namespace host

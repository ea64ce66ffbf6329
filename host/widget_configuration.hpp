#pragma once

// How a widget is declared to the host: its kind, the provider of its timeline, the function
// that makes its view from an entry, what the gallery shows, and for a configurable widget the
// intent whose entity the user picks.

#include <concepts>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/app_intent.hpp"
#include "host/element.hpp"
#include "host/environment.hpp"
#include "host/timeline_provider.hpp"

namespace host {

// What both kinds of configuration share: the kind, the provider, the function that makes the
// view of an entry, the gallery's texts and the sizes offered.
template <class Derived, class Provider, class Content>
class WidgetConfiguration {
 public:
  using Entry = typename Provider::Entry;

  Derived configurationDisplayName(std::string name) && {
    displayName_ = std::move(name);
    return std::move(static_cast<Derived&>(*this));
  }
  Derived description(std::string text) && {
    description_ = std::move(text);
    return std::move(static_cast<Derived&>(*this));
  }
  Derived supportedFamilies(std::vector<WidgetFamily> families) && {
    families_ = std::move(families);
    return std::move(static_cast<Derived&>(*this));
  }

  const std::string& kind() const { return kind_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& descriptionText() const { return description_; }
  const std::vector<WidgetFamily>& families() const { return families_; }
  const Provider& provider() const { return provider_; }
  auto view(const Entry& entry) const { return content_(entry); }

 protected:
  WidgetConfiguration(std::string kind, Provider provider, Content content)
      : kind_(std::move(kind)), provider_(std::move(provider)), content_(std::move(content)) {}

 private:
  std::string kind_;
  Provider provider_;
  Content content_;
  std::string displayName_;
  std::string description_;
  std::vector<WidgetFamily> families_;
};

// A widget without configuration.
template <TimelineProvider Provider, class Content>
requires View<std::invoke_result_t<const Content&, const typename Provider::Entry&>>
class StaticConfiguration
    : public WidgetConfiguration<StaticConfiguration<Provider, Content>, Provider, Content> {
 public:
  StaticConfiguration(std::string kind, Provider provider, Content content)
      : WidgetConfiguration<StaticConfiguration, Provider, Content>(
            std::move(kind), std::move(provider), std::move(content)) {}
};

// A widget the user configures with `Intent`.
template <WidgetConfigurationIntent Intent, AppIntentTimelineProvider Provider, class Content>
requires std::same_as<typename Provider::Intent, Intent> &&
    View<std::invoke_result_t<const Content&, const typename Provider::Entry&>>
class AppIntentConfiguration
    : public WidgetConfiguration<AppIntentConfiguration<Intent, Provider, Content>, Provider,
                                 Content> {
 public:
  using IntentType = Intent;

  AppIntentConfiguration(std::string kind, Provider provider, Content content)
      : WidgetConfiguration<AppIntentConfiguration, Provider, Content>(
            std::move(kind), std::move(provider), std::move(content)) {}
};

template <class Configuration>
concept AppIntentWidget = requires {
  typename Configuration::IntentType;
};

// A widget declaration: a value with a `kind` whose `body()` is its configuration.
template <class Widget>
concept WidgetDeclaration = requires(const Widget& widget) {
  { widget.kind } -> std::convertible_to<std::string>;
  widget.body();
};

}  // namespace host

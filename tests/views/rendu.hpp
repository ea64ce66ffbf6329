#pragma once

// Drawing a view as the host does, and reading the result as a person would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "host/tree_search.hpp"

namespace crm::test {

template <class View>
host::Element rendre(View vue, host::WidgetFamily taille,
                     host::ColorScheme mode = host::ColorScheme::light,
                     host::WidgetRenderingMode rendu = host::WidgetRenderingMode::fullColor) {
  return host::withEnvironment(std::move(vue), {taille, mode, rendu}).body();
}

// What a tap outside any link opens.
inline std::string lienDuWidget(const host::Element& arbre) {
  const auto urls = host::findAll<host::node::WidgetURL>(arbre);
  EXPECT_EQ(urls.size(), 1u);
  return urls.at(0).element().as<host::node::WidgetURL>()->url->text();
}

// The one element found; a failure when there is none or several.
inline host::Found seul(const std::vector<host::Found>& trouves) {
  EXPECT_EQ(trouves.size(), 1u);
  return trouves.at(0);
}

// The colour a shape is filled with.
inline host::Color remplissage(const host::Element& forme) {
  return std::get<host::node::Shape::Fill>(forme.as<host::node::Shape>()->paint).style;
}

inline std::string lien(const char* chemin) {
  return std::string("crm-korvane://ouvrir?chemin=") + chemin;
}

}  // namespace crm::test

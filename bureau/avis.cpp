#include "bureau/avis.hpp"

#include <gtk/gtk.h>

#include <utility>

namespace bureau {

namespace {

constexpr guint dureeAvis = 10;  // s

}  // namespace

Avis::~Avis() {
  if (attente_ != 0) g_source_remove(attente_);
}

void Avis::dire(const std::string& phrase, bool durable) {
  gtk_label_set_text(GTK_LABEL(texte_), phrase.c_str());
  gtk_widget_set_visible(revelateur_, TRUE);
  gtk_revealer_set_reveal_child(GTK_REVEALER(revelateur_), TRUE);
  if (attente_ != 0) g_source_remove(std::exchange(attente_, 0));
  // What the user must not miss stays until closed.
  if (durable) return;
  attente_ = g_timeout_add_seconds(
      dureeAvis,
      [](gpointer moi) -> gboolean {
        auto* avis = static_cast<Avis*>(moi);
        avis->attente_ = 0;
        avis->cacher();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Avis::cacher() {
  if (attente_ != 0) g_source_remove(std::exchange(attente_, 0));
  gtk_revealer_set_reveal_child(GTK_REVEALER(revelateur_), FALSE);
  gtk_widget_set_visible(revelateur_, FALSE);
}

int Avis::hauteur() const {
  return gtk_widget_get_visible(revelateur_) ? gtk_widget_get_height(revelateur_) : 0;
}

}  // namespace bureau

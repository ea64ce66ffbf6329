/*
 * Sets up the bus in the constructor, then serves it from a second thread until destruction. The
 * constructor returns once that thread has connected, registered its object and asked for the
 * portal's name, so clients should connect after it. Calls are answered by `appel` on the second
 * thread, from the scheme that `changer` updates on the test's thread.
 */
#pragma once

// A desktop's settings portal, as far as the appearance goes: a session bus of the test's own
// (dbus-daemon), on which this process answers for org.freedesktop.portal.Desktop and says the
// colour scheme it is told, announcing each change as the real portal does.

#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "plateforme/bac_a_sable.hpp"

namespace bureau::test {

// The bus address goes into the environment of the whole process, so the latest instance built is
// the one new clients find.
class Portail {
 public:
  // 0 no preference, 1 dark, 2 light; an older portal has Read alone, not ReadOne.
  explicit Portail(unsigned schema, bool readOne = true) : schema_(schema), readOne_(readOne) {
    // Without a fork, the pid kept in `bus_` stays the daemon's own, which the destructor needs to
    // stop it.
    plateforme::Commande commande;
    commande.arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                          "--print-address=1"};
    auto bus = plateforme::lancer(std::move(commande), true);
    if (!bus) throw std::runtime_error("dbus-daemon ne démarre pas");
    bus_ = std::move(*bus);
    // Read byte by byte up to the newline: the daemon keeps its output open, so waiting for the
    // end of the stream would block.
    char c = 0;
    while (read(bus_.sortie.fd(), &c, 1) == 1 && c != '\n') adresse_ += c;
    if (adresse_.empty()) throw std::runtime_error("dbus-daemon n’a pas dit son adresse");
    setenv("DBUS_SESSION_BUS_ADDRESS", adresse_.c_str(), 1);
    // A context of its own lets calls be answered while the test's thread is blocked or runs
    // another loop.
    contexte_ = g_main_context_new();
    boucle_ = g_main_loop_new(contexte_, FALSE);
    fil_ = std::thread([this] { servir(); });
    while (!pret_) std::this_thread::yield();
    if (!connexion_) throw std::runtime_error("le portail n’a pas pris son nom");
  }
  // The thread is joined before the connection and loop it uses are released; the daemon goes last
  // and is waited for, so that it leaves no zombie.
  ~Portail() {
    g_main_loop_quit(boucle_);
    fil_.join();
    if (connexion_) g_object_unref(connexion_);
    g_main_loop_unref(boucle_);
    g_main_context_unref(contexte_);
    kill(bus_.pid, SIGTERM);
    plateforme::attendre(bus_.pid);
  }
  Portail(const Portail&) = delete;
  Portail& operator=(const Portail&) = delete;

  void changer(unsigned schema) {
    // Stored before the signal goes out, so a client that reads again on hearing it gets the new
    // value.
    schema_ = schema;
    g_dbus_connection_emit_signal(connexion_, nullptr, "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance",
                                                "color-scheme", g_variant_new_uint32(schema)),
                                  nullptr);
    // Returns once the signal is written to the bus, which does not mean that clients have handled
    // it.
    g_dbus_connection_flush_sync(connexion_, nullptr, nullptr);
  }

 private:
  static void appel(GDBusConnection*, const char*, const char*, const char*, const char* methode,
                    GVariant* parametres, GDBusMethodInvocation* invocation, gpointer moi) {
    if (!static_cast<Portail*>(moi)->readOne_ && std::string(methode) == "ReadOne") {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownMethod", "No such method");
      return;
    }
    const char* espace = nullptr;
    const char* cle = nullptr;
    // The & in the format borrows both strings from `parametres`, so they are not freed here.
    g_variant_get(parametres, "(&s&s)", &espace, &cle);
    if (std::string(espace) != "org.freedesktop.appearance" || std::string(cle) != "color-scheme") {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
      return;
    }
    // With scheme 1, ReadOne answers a variant holding 1, and Read a variant holding a variant
    // holding 1.
    GVariant* valeur = g_variant_new_uint32(static_cast<Portail*>(moi)->schema_);
    // Read wraps the value once more than ReadOne.
    if (std::string(methode) == "Read") valeur = g_variant_new_variant(valeur);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", valeur));
  }

  void servir() {
    // GDBus delivers calls to the context that is the thread's default when the object is
    // registered, so this comes first.
    g_main_context_push_thread_default(contexte_);
    connexion_ = g_dbus_connection_new_for_address_sync(
        adresse_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connexion_) {
      // GDBus checks calls against this description, so `appel` is reached only for these two
      // methods, with two strings.
      GDBusNodeInfo* noeud = g_dbus_node_info_new_for_xml(
          "<node><interface name='org.freedesktop.portal.Settings'>"
          "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='v' direction='out'/></method>"
          "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='v' direction='out'/></method>"
          "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
          "</interface></node>",
          nullptr);
      static const GDBusInterfaceVTable table{appel, nullptr, nullptr, {}};
      g_dbus_connection_register_object(connexion_, "/org/freedesktop/portal/desktop",
                                        noeud->interfaces[0], &table, this, nullptr, nullptr);
      g_dbus_node_info_unref(noeud);
      // Asked for after the object is registered, so whoever sees the name owned finds the object
      // answering.
      GVariant* reponse = g_dbus_connection_call_sync(
          connexion_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reponse) g_variant_unref(reponse);
    }
    // Set even when the connection failed, or the constructor would wait forever; written after
    // `connexion_`, so the constructor then reads its final value.
    pret_ = true;
    g_main_loop_run(boucle_);
    g_main_context_pop_thread_default(contexte_);
  }

  plateforme::Processus bus_;
  std::string adresse_;
  // Atomic because `changer` writes it on the test's thread while `appel` reads it on the loop's.
  std::atomic<unsigned> schema_;
  bool readOne_;
  GMainContext* contexte_ = nullptr;
  GMainLoop* boucle_ = nullptr;
  GDBusConnection* connexion_ = nullptr;
  std::atomic<bool> pret_ = false;
  std::thread fil_;
};

}  // namespace bureau::test

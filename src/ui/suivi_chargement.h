// The progress dialog of a long load (a work piece, the meshes of a machine): shown once
// the load has taken half a second, with a Cancel button where the load may be abandoned.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QProgressDialog;
class QWidget;

namespace halvex {

class Interface_Qt;

// Follows the loads the core reports through the port (Suivre_Chargement) while it lives;
// the follower it replaces comes back when it ends. The dialog is made at the first report.
class Suivi_Chargement_Qt {
  public:
    Suivi_Chargement_Qt(Interface_Qt& ui, QWidget* parent, bool annulable);
    ~Suivi_Chargement_Qt();
    Suivi_Chargement_Qt(const Suivi_Chargement_Qt&) = delete;
    Suivi_Chargement_Qt& operator=(const Suivi_Chargement_Qt&) = delete;

    // How long a load goes on before the dialog shows (tests shorten it).
    static int Delai_ms;

  private:
    bool Suivre(const std::string& etape, uint64_t fait, uint64_t total);

    Interface_Qt& ui_;
    QWidget* parent_;
    bool annulable_;
    std::function<bool(const std::string&, uint64_t, uint64_t)> avant_;
    QPointer<QProgressDialog> dialogue_;
    std::string etape_;
    bool montre_ = false;
    QElapsedTimer depuis_evenements_;
};

} // namespace halvex

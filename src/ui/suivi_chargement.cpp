// The progress dialog of long loads.
#include "ui/suivi_chargement.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

#include "ui/interface_qt.h"

namespace halvex {

namespace {

constexpr int Graduations = 1000;
// The events of the dialog (its Cancel button, its repaints) get through this often.
constexpr int Intervalle_Evenements_ms = 30;

} // namespace

int Suivi_Chargement_Qt::Delai_ms = 500;

Suivi_Chargement_Qt::Suivi_Chargement_Qt(Interface_Qt& ui, QWidget* parent, bool annulable)
    : ui_(ui), parent_(parent), annulable_(annulable), avant_(ui.Suivi) {
    ui_.Suivi = [this](const std::string& etape, uint64_t fait, uint64_t total) {
        return Suivre(etape, fait, total);
    };
}

Suivi_Chargement_Qt::~Suivi_Chargement_Qt() {
    ui_.Suivi = avant_;
    delete dialogue_;
}

bool Suivi_Chargement_Qt::Suivre(const std::string& etape, uint64_t fait, uint64_t total) {
    if (!dialogue_) {
        dialogue_ = new QProgressDialog(parent_);
        dialogue_->setObjectName(QStringLiteral("Suivi_Chargement"));
        dialogue_->setWindowTitle(QStringLiteral("Chargement"));
        if (annulable_)
            dialogue_->setCancelButtonText(QStringLiteral("Annuler"));
        else
            dialogue_->setCancelButton(nullptr);
        dialogue_->setWindowModality(Qt::WindowModal);
        dialogue_->setAutoClose(false);
        dialogue_->setAutoReset(false);
        dialogue_->setRange(0, Graduations);
        dialogue_->setMinimumDuration(Delai_ms);
        // The value at the minimum starts the dialog's clock: it shows once the load has
        // lasted the delay (or promises to).
        dialogue_->setValue(0);
        depuis_evenements_.start();
    }
    if (etape != etape_) {
        etape_ = etape;
        dialogue_->setLabelText(QString::fromStdString(etape));
    }
    const double part =
        total > 0 ? static_cast<double>(std::min(fait, total)) / static_cast<double>(total) : 0.0;
    // Never the minimum again, which would start the dialog's clock anew.
    dialogue_->setValue(std::max(1, static_cast<int>(part * Graduations)));
    // Once shown, the dialog gets its events at once, then now and then.
    if (dialogue_->isVisible() && (!montre_ || depuis_evenements_.elapsed() >= Intervalle_Evenements_ms)) {
        montre_ = true;
        QCoreApplication::processEvents();
        depuis_evenements_.restart();
    }
    return !(annulable_ && dialogue_ && dialogue_->wasCanceled());
}

} // namespace halvex

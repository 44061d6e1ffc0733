// The message log and lamps: a log that fills from the top and clears itself when the
// next line would start below its bottom edge.
#include "base/journal.h"

namespace halvex {

void Journal::Signaler() {
    if (Sur_Changement) Sur_Changement();
}

void Journal::Efface_Log() {
    lignes_.clear();
    Signaler();
}

void Journal::Ecrit_Log(const std::string& texte, int voyant) {
    if (static_cast<int>(lignes_.size()) >= capacite_) lignes_.clear();
    lignes_.push_back(texte);
    if (Sur_Ligne) Sur_Ligne(texte);
    if (voyant == 1 || voyant == 2) voyants_[static_cast<std::size_t>(voyant)] = true;
    Signaler();
}

void Journal::Affiche_Message(const std::string& texte, int voyant) {
    voyants_[1] = voyants_[2] = false;
    if (voyant == 1 || voyant == 2) voyants_[static_cast<std::size_t>(voyant)] = true;
    lignes_.clear();
    lignes_.push_back(texte);
    if (Sur_Ligne) Sur_Ligne(texte);
    Signaler();
}

void Journal::Eteindre_Voyants() {
    voyants_[1] = voyants_[2] = false;
    Signaler();
}

void Journal::Allumer_Voyant(int n) {
    if (n == 1 || n == 2) voyants_[static_cast<std::size_t>(n)] = true;
    Signaler();
}

} // namespace halvex

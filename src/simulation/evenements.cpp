// The run's event records and their register.
#include "simulation/evenements.h"

#include <algorithm>

namespace halvex {

bool Est_Defaut(Genre_Evenement genre) {
    switch (genre) {
    case Genre_Evenement::Cible_Refusee:
    case Genre_Evenement::Hors_Course_Trajet:
    case Genre_Evenement::Collision:
    case Genre_Evenement::Erreur_Outil:
        return true;
    // Bloc_Non_Simule and the three warning kinds fall here, so they are not faults.
    default:
        return false;
    }
}

bool Est_Avertissement(Genre_Evenement genre) {
    return genre == Genre_Evenement::Proche_Limite || genre == Genre_Evenement::Singularite_Poignet ||
           genre == Genre_Evenement::Jeu_Faible;
}

const char* Cle_Genre(Genre_Evenement genre) {
    switch (genre) {
    case Genre_Evenement::Cible_Refusee:
        return "cible_refusee";
    case Genre_Evenement::Hors_Course_Trajet:
        return "hors_course_trajet";
    case Genre_Evenement::Collision:
        return "collision";
    case Genre_Evenement::Erreur_Outil:
        return "erreur_outil";
    case Genre_Evenement::Bloc_Non_Simule:
        return "bloc_non_simule";
    case Genre_Evenement::Proche_Limite:
        return "proche_limite";
    case Genre_Evenement::Singularite_Poignet:
        return "singularite_poignet";
    case Genre_Evenement::Jeu_Faible:
        return "jeu_faible";
    }
    // Reached only for a value outside the listed enumerators.
    return "inconnu";
}

void Registre_Evenements::Effacer() {
    liste_.clear();
    jeux_.clear();
    bilan_ = Bilan_Execution{};
    en_cours_ = true;
    ligne_ = 0;
    bloc_.clear();
    if (Sur_Debut) Sur_Debut();
}

void Registre_Evenements::Terminer(Bilan_Execution bilan) {
    // Any step count in the given summary is replaced by the one counted during the run.
    // Evenements freezes the number of events at this point, so events added by later interactive
    // moves are left out of Comptes.
    bilan.Pas = bilan_.Pas;
    bilan.Termine = true;
    bilan.Evenements = liste_.size();
    bilan_ = std::move(bilan);
    en_cours_ = false;
    if (Sur_Fin) Sur_Fin();
}

void Registre_Evenements::Debut_Bloc(int ligne, std::string bloc) {
    ligne_ = ligne;
    bloc_ = std::move(bloc);
}

Evenement_Execution& Registre_Evenements::Noter(Genre_Evenement genre) {
    // The returned reference points into the vector, so the next Noter may invalidate it; fill the
    // event before noting another one.
    Evenement_Execution& e = liste_.emplace_back();
    e.Genre = genre;
    e.Ligne = ligne_;
    e.Bloc = bloc_;
    return e;
}

void Registre_Evenements::Publier() {
    // Publier always hands over the last event, so calling it after a later Noter publishes that
    // later event instead.
    if (Sur_Evenement && !liste_.empty()) Sur_Evenement(liste_.back());
}

void Registre_Evenements::Ajouter(Genre_Evenement genre,
                                  const std::function<void(Evenement_Execution&)>& remplir) {
    Evenement_Execution& e = Noter(genre);
    // Without `remplir`, the event keeps only its kind, line and block.
    if (remplir) remplir(e);
    Publier();
}

int Registre_Evenements::Defauts() const {
    return static_cast<int>(
        std::count_if(liste_.begin(), liste_.end(), [](const auto& e) { return Est_Defaut(e.Genre); }));
}

int Registre_Evenements::Avertissements() const {
    return static_cast<int>(std::count_if(liste_.begin(), liste_.end(),
                                          [](const auto& e) { return Est_Avertissement(e.Genre); }));
}

int Registre_Evenements::Non_Simules() const {
    return static_cast<int>(std::count_if(liste_.begin(), liste_.end(), [](const auto& e) {
        return e.Genre == Genre_Evenement::Bloc_Non_Simule;
    }));
}

Comptes_Execution Registre_Evenements::Comptes() const {
    Comptes_Execution c;
    c.Blocs = bilan_.Blocs;
    c.Mouvements = bilan_.Mouvements;
    c.Pas = bilan_.Pas;
    // Once a run is over, only its first Evenements entries are counted. For example, 5 events at
    // Terminer plus 2 from later moves still gives counts over 5. The min keeps the index within
    // the list.
    const std::size_t n = bilan_.Termine ? std::min(bilan_.Evenements, liste_.size()) : liste_.size();
    for (std::size_t k = 0; k < n; ++k) {
        c.Defauts += Est_Defaut(liste_[k].Genre) ? 1 : 0;
        c.Avertissements += Est_Avertissement(liste_[k].Genre) ? 1 : 0;
        c.Non_Simules += liste_[k].Genre == Genre_Evenement::Bloc_Non_Simule ? 1 : 0;
    }
    return c;
}

} // namespace halvex

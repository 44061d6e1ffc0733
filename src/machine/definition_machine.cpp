// Machine definition reader: every value through Lire_Ini and the numeric reading
// rule, every limit of the model checked before anything is changed.
#include "machine/definition_machine.h"

#include <algorithm>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "machine/ini.h"
#include "machine/lecteur_ini.h"
#include "base/journal.h"

namespace halvex {

// Maps palette index n (0..15) to a packed colour, red + green × 256 + blue × 65536. For example,
// n = 9 is {0, 0, 255}, which gives 255 × 65536 = 16711680.
int32_t Couleur_Palette(int n) {
    static constexpr int32_t Palette[16][3] = {
        {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},  {128, 0, 0}, {128, 0, 128},
        {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},    {0, 255, 0}, {0, 255, 255},
        {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255}};
    // An index outside 0..15 gives 0, the same value as entry 0. The reader never reaches this
    // case, because it bounds "Couleur" to 0..15 first.
    if (n < 0 || n > 15) return 0;
    return Palette[n][0] + Palette[n][1] * 256 + Palette[n][2] * 65536;
}

// The two triangles share the diagonal from (1000, -1000) to (-1000, 1000), so together they cover
// the whole square.
void Init_Plan_Grille(Grille& Grille_Sol, double Z) {
    Grille_Sol.Triangle_Grille_1 = {{-1000, -1000, Z}, {1000, -1000, Z}, {-1000, 1000, Z}};
    Grille_Sol.Triangle_Grille_2 = {{1000, 1000, Z}, {1000, -1000, Z}, {-1000, 1000, Z}};
}

namespace {

// True when `e` is reached again from its own children (the drawing would recurse forever).
bool Contient_Cycle(const std::vector<Element_Machine>& elements, int e, std::vector<int>& etat) {
    // This is a depth-first walk with three states: 0 not seen, 1 on the current path, 2 finished.
    // Meeting a state-1 element again means one of its descendants leads back to it.
    if (etat[static_cast<std::size_t>(e)] == 1) return true;
    if (etat[static_cast<std::size_t>(e)] == 2) return false;
    etat[static_cast<std::size_t>(e)] = 1;
    const auto& el = elements[static_cast<std::size_t>(e)];
    // Children sit in Element_V[1..Element_Associe]; slot 0 is never read.
    for (int j = 1; j <= el.Element_Associe; ++j)
        if (Contient_Cycle(elements, el.Element_V[static_cast<std::size_t>(j)], etat)) return true;
    // An element is marked finished only after all its children. A child shared by two branches is
    // therefore walked once and not taken for a cycle.
    etat[static_cast<std::size_t>(e)] = 2;
    return false;
}

// "Elements_Collision_Supplementaires": element numbers 0..E separated by commas, blanks
// allowed around them; missing or empty: none. An empty item is skipped; a number listed
// twice, or the collision element (checked on its own), is kept out.
std::vector<int16_t> Lire_Elements_Collision(const Lecteur_Ini& l, const std::string& section, int E,
                                             int collision) {
    const std::string cle = "Elements_Collision_Supplementaires";
    std::vector<int16_t> liste;
    std::string reste = l.Texte(section, cle);
    // Each pass takes the text before the first comma, or the whole rest when no comma is left.
    // For example, with collision element 7, "3, ,5,3" gives the items "3", "", "5", "3" and the
    // list {3, 5}.
    while (!reste.empty()) {
        const bool dernier = reste.find(',') == std::string::npos;
        const std::string item = Sans_Blancs(dernier ? reste : Gauche_Premier(reste, ","));
        reste = dernier ? std::string() : Droite_Premier(reste, ",");
        if (item.empty()) continue;
        // The digits-only test refuses a signed item such as "-1" or "+2". An item too large for
        // 16 bits leaves n empty and is refused too.
        const bool chiffres = item.find_first_not_of("0123456789") == std::string::npos;
        const auto n = Lire_Entier16(item);
        if (!chiffres || !n || *n > E)
            throw Refus_Ini(section, cle,
                            "« " + item + " » n'est pas un numéro d'élément de 0 à " + std::to_string(E));
        // A duplicate or the collision element is dropped without a refusal.
        if (*n != collision && std::find(liste.begin(), liste.end(), *n) == liste.end()) liste.push_back(*n);
    }
    return liste;
}

} // namespace

bool Charger_Definition_Machine(const std::string& Fichier, Definition_Machine& Machine, Etat_Vue& Vue,
                                Grille& Grille_Sol, Couleur_RGB& Couleur_Piece, Journal& Log) {
    // Every key goes through this reader. A refusal is thrown as Refus_Ini and caught at the end
    // of this function.
    const Lecteur_Ini l(Fichier);
    // Everything is read into copies and handed over only when the whole file fits the model.
    Definition_Machine m = Machine;
    Etat_Vue vue = Vue;
    Grille grille = Grille_Sol;
    try {
        const std::string M = "Machine";
        // E is the highest element number, so Elements holds E + 1 entries, numbered 0..E.
        const int16_t E = l.Borne(M, "Element", 0, 32767);
        m.Elements.assign(static_cast<std::size_t>(E) + 1, Element_Machine{});

        vue.Xm_base = static_cast<float>(l.Reel(M, "Xm_base"));
        vue.Ym_base = static_cast<float>(l.Reel(M, "Ym_base"));
        vue.Zm_base = static_cast<float>(l.Reel(M, "Zm_base"));
        vue.Zoom_base = static_cast<float>(l.Reel(M, "Zoom_base"));
        vue.PosX_base = static_cast<float>(l.Reel(M, "PosX_base"));
        vue.PosY_base = static_cast<float>(l.Reel(M, "PosY_base"));

        int32_t c = l.Entier32(M, "Couleur_Piece");
        // A colour of 0 is replaced by 33023 before conversion.
        if (c == 0) c = 33023;
        const Couleur_RGB couleur_piece = Couleur_Vers_RGB(c);

        // This runs after the six base values above are read into `vue`, so it works on the new
        // file's values.
        Vue_Sur_Base(vue);

        grille.GrilleX = l.Entier16(M, "GrilleX");
        // A grid setting of 0 takes its default: 50 for X and Y, 20 for the step.
        if (grille.GrilleX == 0) grille.GrilleX = 50;
        grille.GrilleY = l.Entier16(M, "GrilleY");
        if (grille.GrilleY == 0) grille.GrilleY = 50;
        grille.PasGrille = l.Entier16(M, "PasGrille");
        if (grille.PasGrille == 0) grille.PasGrille = 20;

        m.Nom = l.Texte(M, "Nom");
        m.Type = l.Entier16(M, "Type");
        m.NB_axe = l.Entier16(M, "NB_axe");
        // For example, with E = 5, NB_axe may range from 0 to 4.
        if (m.NB_axe < 0 || m.NB_axe + 1 > E)
            throw Refus_Ini(M, "NB_axe",
                            "valeur " + std::to_string(m.NB_axe) +
                                " : NB_axe doit être positif et NB_axe + 1 au plus " + "Element (" +
                                std::to_string(E) + ")");
        // Every element number below is bounded to 0..E, so it can index Elements.
        m.Element_Fixe = l.Borne(M, "Element_Fixe", 0, E);
        m.Element_Collision = l.Borne(M, "Element_Collision", 0, E);
        m.Element_Tripode = l.Borne(M, "Element_Tripode", 0, E);
        m.Element_Principaux = l.Borne(M, "Element_Principaux", 0, E);
        m.Elements_Collision_Supplementaires = Lire_Elements_Collision(l, M, E, m.Element_Collision);
        m.Position0 = l.Vecteur3(M, "Position0_X", "Position0_Y", "Position0_Z");
        m.Orientation0 = l.Vecteur3(M, "Orientation0_X", "Orientation0_Y", "Orientation0_Z");
        // Optional checks along the moves: the margin to the travel limits that warns (0: no
        // warning) and the largest change of C between two steps before the wrist warns.
        m.Marge_Course = l.Reel(M, "Marge_Course");
        if (m.Marge_Course < 0) throw Refus_Ini(M, "Marge_Course", "une marge ne peut pas être négative");
        // A file without the key warns of nothing (as before the key existed); the key given
        // without a value takes the usual 20 degrees; 0 turns the warning off.
        const std::optional<std::string> saut = Lire_Ini_Presente(M, "Saut_C_Max", Fichier);
        // There are three cases. With the key absent the check is off (0). With the key present
        // but blank, the value is Saut_C_Defaut. Otherwise the value is read as a number.
        m.Saut_C_Max = !saut ? 0.0 : (Sans_Blancs(*saut).empty() ? Saut_C_Defaut : l.Reel(M, "Saut_C_Max"));
        // Written as !(x >= 0), the test also refuses a NaN.
        if (!(m.Saut_C_Max >= 0))
            throw Refus_Ini(M, "Saut_C_Max", "le saut de C permis ne peut pas être négatif");

        // Element i is read from section "Element" + i, for i from 0 to E.
        for (int i = 0; i <= E; ++i) {
            const std::string S = "Element" + std::to_string(i);
            auto& el = m.Elements[static_cast<std::size_t>(i)];
            el.Nom = l.Texte(S, "Nom");
            el.Fichier = l.Texte(S, "Fichier");
            el.Couleur = Couleur_Vers_RGB(Couleur_Palette(l.Borne(S, "Couleur", 0, 15)));
            el.Element_Associe = l.Borne(S, "Element_Associe", 0, 32767);
            // Element_V gets one extra slot so that child j matches key "Element_V" + j; slot 0
            // stays 0.
            el.Element_V.assign(static_cast<std::size_t>(el.Element_Associe) + 1, 0);
            for (int j = 1; j <= el.Element_Associe; ++j)
                el.Element_V[static_cast<std::size_t>(j)] = l.Borne(S, "Element_V" + std::to_string(j), 0, E);
            el.Mini_axe = l.Entier32(S, "Mini_axe");
            el.Maxi_axe = l.Entier32(S, "Maxi_axe");
            el.Type_axe = l.Entier16(S, "Type_axe");
            el.Origine = l.Vecteur3(S, "Origine_X", "Origine_Y", "Origine_Z");
            el.Vecteur_Axe = l.Vecteur3(S, "Vecteur_X", "Vecteur_Y", "Vecteur_Z");
            // Only the element named by Element_Tripode reads its three points, into slots 1..3 of
            // a four-slot list.
            if (i == m.Element_Tripode) {
                el.Tripode.assign(4, Vecteur{});
                for (int j = 1; j <= 3; ++j) {
                    const std::string p = "Tripode" + std::to_string(j);
                    el.Tripode[static_cast<std::size_t>(j)] = l.Vecteur3(S, p + "_X", p + "_Y", p + "_Z");
                }
            }
        }
        // `etat` is shared by every start. An element found finished from an earlier start is not
        // walked again, so the whole check visits each element once.
        std::vector<int> etat(m.Elements.size(), 0);
        for (int i = 0; i <= E; ++i) {
            // The check runs only after all elements are read, since a child may be numbered
            // higher than its parent.
            if (Contient_Cycle(m.Elements, i, etat))
                throw Refus_Ini("Element" + std::to_string(i), "Element_V",
                                "l'élément " + std::to_string(i) + " se contient lui-même");
        }

        const std::string G = "Magasin";
        m.PositionMagasin = l.Entier16(G, "PositionMagasin");
        m.Magasin.Mini_axe = l.Entier32(G, "Mini_axe");
        // The slot lists are sized from it: a negative count cannot be represented.
        m.Magasin.Maxi_axe = l.Entier32(G, "Maxi_axe");
        // Maxi_axe is bounded here by hand because it is read as a 32-bit value, while 0..32767 is
        // what the slot lists can take.
        if (m.Magasin.Maxi_axe < 0 || m.Magasin.Maxi_axe > 32767)
            throw Refus_Ini(G, "Maxi_axe",
                            "valeur " + l.Texte(G, "Maxi_axe") + " hors de l'intervalle 0..32767");
        // When PositionMagasin is 0, the magazine's name, file, colour, axis and origin keep the
        // values copied from Machine.
        if (m.PositionMagasin != 0) {
            m.Magasin.Nom = l.Texte(G, "Nom");
            m.Magasin.Fichier = l.Texte(G, "Fichier");
            m.Magasin.Couleur = Couleur_Vers_RGB(Couleur_Palette(l.Borne(G, "Couleur", 0, 15)));
            m.Magasin.Type_axe = l.Entier16(G, "Type_axe");
            m.Magasin.Origine = l.Vecteur3(G, "Origine_X", "Origine_Y", "Origine_Z");
            m.Magasin.Vecteur_Axe = l.Vecteur3(G, "Vecteur_X", "Vecteur_Y", "Vecteur_Z");
        }

        // This is the first point where the caller's objects change. Any refusal above leaves
        // Machine, Vue, Grille_Sol and Couleur_Piece untouched.
        Machine = std::move(m);
        Vue = vue;
        Grille_Sol = grille;
        Couleur_Piece = couleur_piece;
        return true;
    } catch (const Refus_Ini& r) {
        // Only Refus_Ini is caught here. It gives one log line naming the file, section and key,
        // and the function returns false; any other exception passes to the caller.
        Log.Ecrit_Log("Définition machine refusée : " + Fichier + " [" + r.Section + "] " + r.Cle + " : " +
                          r.what(),
                      Journal::Voyant_Defaut);
        return false;
    }
}

} // namespace halvex

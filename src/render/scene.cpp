// One frame of the 3D view: the machine as a chain of elements placed by their own
// transforms, the work piece, the magazine with its tools, grid, path, boxes and the
// collision view.
#include "render/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <functional>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "render/camera.h"
#include "simulation/collision_machine.h"

namespace halvex {

namespace {

void Decaler(const Vecteur& t, double f = 1.0) {
    glTranslated(f * t.X, f * t.Y, f * t.Z);
}
void Tourner(double angle, const Vecteur& v) {
    glRotated(angle, v.X, v.Y, v.Z);
}
void Sommet(const Vecteur& v) {
    glVertex3d(v.X, v.Y, v.Z);
}

// Turn of a magazine at place v of Maxi_axe places, in degrees. A magazine without
// places (Maxi_axe 0) is drawn unturned.
double Angle_Magasin(const Element_Machine& e) {
    if (e.Maxi_axe == 0) return 0.0;
    return (e.Valeur - 1.0) * 360.0 / static_cast<double>(e.Maxi_axe);
}

// The element's own transform, applied before its mesh is drawn.
void Applique_Transformation(const Element_Machine& e) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
    case Axe_Rotatif_Local:
    case Axe_Piece:
        Decaler(e.Origine);
        Tourner(e.Valeur, e.Vecteur_Axe);
        break;
    case Axe_Lineaire_Chaine:
    case Axe_Lineaire_Local:
        Decaler(e.Origine);
        Decaler(e.Vecteur_Axe, e.Valeur);
        break;
    case Axe_Magasin:
        Decaler(e.Origine);
        Tourner(Angle_Magasin(e), e.Vecteur_Axe);
        break;
    case Axe_Decalage_Chaine:
        Decaler(e.Origine);
        break;
    default:
        break;
    }
}

// Undoes the transform of the side kinds (4 to 7); the chained kinds keep theirs.
void Defait_Transformation(const Element_Machine& e) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Local:
    case Axe_Piece:
        Tourner(-e.Valeur, e.Vecteur_Axe);
        Decaler(e.Origine, -1.0);
        break;
    case Axe_Lineaire_Local:
        Decaler(e.Origine, -1.0);
        Decaler(e.Vecteur_Axe, -e.Valeur);
        break;
    case Axe_Magasin:
        Tourner(-Angle_Magasin(e), e.Vecteur_Axe);
        Decaler(e.Origine, -1.0);
        break;
    default:
        break;
    }
}

// Undoes the motion of one element of the chain below the fixed element.
void Defait_Repere_Fixe(const Element_Machine& e) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
    case Axe_Piece:
        Tourner(-e.Valeur, e.Vecteur_Axe);
        Decaler(e.Origine, -1.0);
        break;
    case Axe_Decalage_Chaine:
        Decaler(e.Origine, -1.0);
        break;
    case Axe_Lineaire_Chaine:
        Decaler(e.Origine, -1.0);
        Decaler(e.Vecteur_Axe, -e.Valeur);
        break;
    default:
        break;
    }
}

bool Maillage_Vide(const Maillage& m) {
    return m.NbSommets <= 0;
}

// The bodies of the last collision reported are drawn in this colour.
constexpr Couleur_RGB Rouge_Collision{255, 0, 0};

// Whether element `i` is the machine body of the last collision reported.
bool Element_En_Collision(const Simulateur& s, std::size_t i) {
    const auto& p = s.Paire_Collision;
    return (p.Corps == Corps_Collision::Element_Collision || p.Corps == Corps_Collision::Supplementaire) &&
           p.Element >= 0 && static_cast<std::size_t>(p.Element) == i;
}

} // namespace

void Scene_3D::Dessine_Scene(Simulateur& s, bool Grille, int& Mode, bool Parcours, bool Boites) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Applique_Camera(s.Vue, s.Panel, s.Direction_Vue, s.Broche);

    const Definition_Machine& M = s.Machine_Courante;
    const int nb = static_cast<int>(M.Elements.size());
    if (M.Element_Fixe != 0)
        for (int n = M.Element_Fixe; n >= 0; --n)
            if (n < nb) Defait_Repere_Fixe(M.Elements[n]);

    if (Grille) Dessine_Grille(s);

    glPushMatrix();
    if (M.NB_axe != 0) {
        if (Parcours && s.Trajet_Outil.size() >= 3) {
            // The last slot is the spare one, not a recorded point.
            glColor3f(1, 0, 0);
            glBegin(GL_LINE_STRIP);
            for (std::size_t i = 0; i + 1 < s.Trajet_Outil.size(); ++i)
                Sommet(s.Trajet_Outil[i]);
            glEnd();
        }
        if (Boites && s.Piece_Chargee) Dessine_Boite(s.Piece.Boite_Englobante);
        if (Boites && M.Element_Collision >= 0 && M.Element_Collision < nb)
            Dessine_Boite(M.Elements[M.Element_Collision].Boite_Englobante);
        if (s.Visu_Collision) {
            Mode = Mode_Fil_De_Fer;
            Montrer_Facettes_Collision(s);
            Dessine_Collision(s);
        } else {
            Dessine_Piece(s, Mode);
            for (int i = 0; i < M.PositionMagasin && i < nb; ++i)
                Dessine_Element(s, M.Elements[i], Mode);
            if (M.PositionMagasin > 0) Dessine_Magasin(s, Mode);
            for (int i = std::max<int>(M.PositionMagasin, 0); i <= M.Element_Principaux && i < nb; ++i)
                Dessine_Element(s, M.Elements[i], Mode);
            if (M.Outil_Broche > 0) Dessine_Outil_Broche(s);
        }
    }
    glPopMatrix();
    glLoadIdentity();

    // Lists of meshes that are no longer part of the state (a machine or piece replaced).
    vivantes_.clear();
    for (const auto& e : M.Elements)
        vivantes_.push_back(e.Maillage.Version);
    vivantes_.push_back(M.Magasin.Maillage.Version);
    vivantes_.push_back(s.Piece.Maillage.Version);
    listes_.Garder_Seulement(vivantes_);
}

void Scene_3D::Dessine_Grille(const Simulateur& s) {
    const double z = Lire_Reel(s.Panel.Zgrille);
    const int GX = s.Grille_Sol.GrilleX, GY = s.Grille_Sol.GrilleY;
    const double P = s.Grille_Sol.PasGrille;
    glColor3f(1, 1, 1);
    glBegin(GL_LINES);
    for (int k = -GX; k <= GX; k += 10) {
        glVertex3d(k * P, -GY * P, z);
        glVertex3d(k * P, GY * P, z);
    }
    for (int k = -GY; k <= GY; k += 10) {
        glVertex3d(-GX * P, k * P, z);
        glVertex3d(GX * P, k * P, z);
    }
    glEnd();
    // The plane turns red while it is one of the two bodies of the last collision.
    if (s.Paire_Collision.Corps != Corps_Collision::Aucun &&
        s.Paire_Collision.Contre == Obstacle_Collision::Sol)
        glColor4f(1.0f, 0.0f, 0.0f, 0.3f);
    else
        glColor4f(0.5f, 0.5f, 1.0f, 0.1f);
    glBegin(GL_TRIANGLES);
    glNormal3d(0, 0, 1);
    glVertex3d(-GX * P, -GY * P, z);
    glVertex3d(GX * P, -GY * P, z);
    glVertex3d(-GX * P, GY * P, z);
    glVertex3d(GX * P, GY * P, z);
    glVertex3d(GX * P, -GY * P, z);
    glVertex3d(-GX * P, GY * P, z);
    glEnd();
}

void Scene_3D::Dessine_Element(const Simulateur& s, const Element_Machine& e, int Mode) {
    Dessine_Element_Rec(s, e, Mode, 0);
}

void Scene_3D::Dessine_Element_Rec(const Simulateur& s, const Element_Machine& e, int Mode,
                                   std::size_t profondeur) {
    const auto& elements = s.Machine_Courante.Elements;
    // A chain of children longer than the list of elements goes round a loop.
    if (Maillage_Vide(e.Maillage) || profondeur > elements.size()) return;
    Applique_Transformation(e);
    // Its number, when it is one of the machine's elements.
    const std::less<const Element_Machine*> avant;
    const bool de_la_machine =
        !elements.empty() && !avant(&e, elements.data()) && avant(&e, elements.data() + elements.size());
    const bool rouge =
        de_la_machine && Element_En_Collision(s, static_cast<std::size_t>(&e - elements.data()));
    listes_.Dessine(e.Maillage, rouge ? Rouge_Collision : e.Couleur, static_cast<float>(s.Opacite), Mode);
    for (int j = 1; j <= e.Element_Associe && j < static_cast<int>(e.Element_V.size()); ++j) {
        const int enfant = e.Element_V[j];
        if (enfant >= 0 && enfant < static_cast<int>(elements.size()))
            Dessine_Element_Rec(s, elements[enfant], Mode, profondeur + 1);
    }
    if (e.Type_axe == Axe_Magasin) Dessine_Contenu_Magasin(s);
    Defait_Transformation(e);
}

void Scene_3D::Dessine_Piece(const Simulateur& s, int Mode) {
    const Element_Machine& p = s.Piece;
    if (Maillage_Vide(p.Maillage)) return;
    Decaler(p.Origine);
    Tourner(p.Valeur, p.Vecteur_Axe);
    const bool rouge = s.Paire_Collision.Corps != Corps_Collision::Aucun &&
                       s.Paire_Collision.Contre == Obstacle_Collision::Piece;
    listes_.Dessine(p.Maillage, rouge ? Rouge_Collision : p.Couleur, static_cast<float>(s.Opacite), Mode);
    Tourner(-p.Valeur, p.Vecteur_Axe);
    Decaler(p.Origine, -1.0);
}

void Scene_3D::Dessine_Magasin(const Simulateur& s, int Mode) {
    const Element_Machine& m = s.Machine_Courante.Magasin;
    if (Maillage_Vide(m.Maillage)) return;
    const double angle = Angle_Magasin(m);
    Decaler(m.Origine);
    Tourner(angle, m.Vecteur_Axe);
    listes_.Dessine(m.Maillage, m.Couleur, static_cast<float>(s.Opacite), Mode);
    Dessine_Contenu_Magasin(s);
    Tourner(-angle, m.Vecteur_Axe);
    Decaler(m.Origine, -1.0);
}

void Scene_3D::Dessine_Contenu_Magasin(const Simulateur& s) {
    const Vecteur& axe = s.Machine_Courante.Magasin.Vecteur_Axe;
    for (std::size_t i = 1; i < s.Outils.size(); ++i) {
        if (static_cast<int>(i) == s.Machine_Courante.Outil_Broche) continue;
        // Each slot in its own frame: the turn a holder makes for a horizontal magazine
        // axis stays with that slot instead of adding up over the following ones.
        glPushMatrix();
        const Outil& outil = s.Outils[i];
        if (outil.Diametre > 0) outils_.Dessine_Outil(outil, outil.Position);
        if (i < s.Portes_Outils.size() && s.Portes_Outils[i].NB_Point > 0)
            outils_.Dessine_Porte_Outil(s.Portes_Outils[i], s.Portes_Outils[i].Position, axe);
        glPopMatrix();
    }
}

void Scene_3D::Dessine_Outil_Broche(const Simulateur& s) {
    const Definition_Machine& M = s.Machine_Courante;
    const std::size_t slot = static_cast<std::size_t>(M.Outil_Broche);
    const std::size_t broche = static_cast<std::size_t>(M.NB_axe) + 1;
    const Vecteur axe =
        (M.NB_axe >= 0 && broche < M.Elements.size()) ? M.Elements[broche].Vecteur_Axe : Vecteur{0, 0, 1};
    static const Porte_Outil sans_porte;
    const Porte_Outil& porte = slot < s.Portes_Outils.size() ? s.Portes_Outils[slot] : sans_porte;
    const Corps_Collision rouge = s.Paire_Collision.Corps;
    // The holder's turn stays in effect for the tool.
    outils_.Dessine_Porte_Outil(porte, Vecteur{0, 0, -porte.Dec_Z}, axe,
                                rouge == Corps_Collision::Porte_Outil);
    if (slot < s.Outils.size())
        outils_.Dessine_Outil(s.Outils[slot], Vecteur{0, 0, 0}, rouge == Corps_Collision::Partie_Coupante,
                              rouge == Corps_Collision::Corps_Outil);
}

void Scene_3D::Dessine_Boite(const Boite_Orientee& B) {
    const Vecteur& C = B.Centre;
    const Vecteur &U = B.Axes[0], &V = B.Axes[1], &W = B.Axes[2];
    const double a = B.Demi_Longueurs[0], b = B.Demi_Longueurs[1], c = B.Demi_Longueurs[2];
    auto point = [&](double u, double v, double w) {
        glVertex3d(C.X + u * U.X + v * V.X + w * W.X, C.Y + u * U.Y + v * V.Y + w * W.Y,
                   C.Z + u * U.Z + v * V.Z + w * W.Z);
    };
    glColor4f(1, 0, 0, 0.8f);
    glBegin(GL_LINES);
    for (int i = -1; i <= 1; i += 2) {
        for (int j = -1; j <= 1; j += 2) {
            point(a, j * b, i * c);
            point(-a, j * b, i * c);
            point(i * a, j * b, c);
            point(i * a, j * b, -c);
            point(i * a, b, j * c);
            point(i * a, -b, j * c);
        }
    }
    glEnd();
}

void Scene_3D::Dessine_Collision(const Simulateur& s) {
    auto facettes = [](const std::vector<Facette>& liste) {
        for (const Facette& f : liste) {
            const Vecteur n = Normale_Triangle(f.Sommet1, f.Sommet2, f.Sommet3);
            glBegin(GL_LINE_LOOP);
            glNormal3d(n.X, n.Y, n.Z);
            Sommet(f.Sommet1);
            Sommet(f.Sommet2);
            Sommet(f.Sommet3);
            glEnd();
        }
    };
    glColor4f(0.0f, 0.4f, 0.9f, 0.5f);
    facettes(s.Facettes_Piece_Monde);
    glColor4f(0.0f, 0.9f, 0.1f, 0.5f);
    facettes(s.Facettes_Element_Monde);
}

} // namespace halvex

// Mesh drawing, facet by facet or through display lists compiled once per mesh version.
#include "render/listes_maillages.h"

#include <algorithm>

namespace halvex {

int32_t Facettes_Dessinables(const Maillage& m) {
    const std::size_t sommets = std::min<std::size_t>(m.NbSommets > 0 ? m.NbSommets : 0, m.Sommets.size());
    return static_cast<int32_t>(std::min(sommets / 3, m.Normales.size()));
}

namespace {

void Sommet(const Vecteur& v) {
    glVertex3d(v.X, v.Y, v.Z);
}
void Normale(const Vecteur& n) {
    glNormal3d(n.X, n.Y, n.Z);
}

void Couleur(const Couleur_RGB& c, float Opacite) {
    glColor4f(static_cast<float>(c.Rouge) / 255.0f, static_cast<float>(c.Vert) / 255.0f,
              static_cast<float>(c.Bleu) / 255.0f, Opacite);
}

} // namespace

void Dessine_Maillage_Direct(const Maillage& m, const Couleur_RGB& c, float Opacite, int Mode) {
    const int32_t n = Facettes_Dessinables(m);
    Couleur(c, Opacite);
    for (int32_t k = 0; k < n; ++k) {
        glBegin(Mode == Mode_Fil_De_Fer ? GL_LINE_LOOP : GL_TRIANGLES);
        Normale(m.Normales[k]);
        Sommet(m.Sommets[3 * k]);
        Sommet(m.Sommets[3 * k + 1]);
        Sommet(m.Sommets[3 * k + 2]);
        glEnd();
    }
    if (Mode == Mode_Trait_Cache) {
        glColor4f(0, 0, 0, 1);
        for (int32_t k = 0; k < n; ++k) {
            glBegin(GL_LINE_LOOP);
            Sommet(m.Sommets[3 * k]);
            Sommet(m.Sommets[3 * k + 1]);
            Sommet(m.Sommets[3 * k + 2]);
            glEnd();
        }
    }
}

GLuint Listes_Maillages::Compile(const Maillage& m, bool aretes) {
    const GLuint liste = glGenLists(1);
    if (liste == 0) return 0;
    const int32_t n = Facettes_Dessinables(m);
    glNewList(liste, GL_COMPILE);
    if (aretes) {
        // A closed loop of three vertices is three segments; as separate segments in one
        // primitive they rasterise to the same pixels (no stipple is used).
        glBegin(GL_LINES);
        for (int32_t k = 0; k < n; ++k) {
            const Vecteur &a = m.Sommets[3 * k], &b = m.Sommets[3 * k + 1], &c = m.Sommets[3 * k + 2];
            Normale(m.Normales[k]);
            Sommet(a);
            Sommet(b);
            Sommet(b);
            Sommet(c);
            Sommet(c);
            Sommet(a);
        }
        glEnd();
    } else {
        // Separate triangles in one primitive rasterise exactly like one primitive per facet.
        glBegin(GL_TRIANGLES);
        for (int32_t k = 0; k < n; ++k) {
            Normale(m.Normales[k]);
            Sommet(m.Sommets[3 * k]);
            Sommet(m.Sommets[3 * k + 1]);
            Sommet(m.Sommets[3 * k + 2]);
        }
        glEnd();
    }
    glEndList();
    ++compilations_;
    return liste;
}

void Listes_Maillages::Dessine(const Maillage& m, const Couleur_RGB& c, float Opacite, int Mode) {
    if (!Actives || m.Version == 0) {
        Dessine_Maillage_Direct(m, c, Opacite, Mode);
        return;
    }
    Listes& l = listes_[m.Version];
    const bool faces = Mode != Mode_Fil_De_Fer;
    const bool aretes = Mode == Mode_Fil_De_Fer || Mode == Mode_Trait_Cache;
    if (faces && l.Faces == 0) l.Faces = Compile(m, false);
    if (aretes && l.Aretes == 0) l.Aretes = Compile(m, true);
    if ((faces && l.Faces == 0) || (aretes && l.Aretes == 0)) {
        // No list could be made (out of list names or memory): draw directly.
        Dessine_Maillage_Direct(m, c, Opacite, Mode);
        return;
    }
    Couleur(c, Opacite);
    glCallList(faces ? l.Faces : l.Aretes);
    if (Mode == Mode_Trait_Cache) {
        // The edge loops carry normals; on black edges the lighting gives black whatever
        // the normal, as in facet-by-facet drawing.
        glColor4f(0, 0, 0, 1);
        glCallList(l.Aretes);
    }
}

void Listes_Maillages::Garder_Seulement(const std::vector<uint64_t>& Vivantes) {
    for (auto it = listes_.begin(); it != listes_.end();) {
        if (std::find(Vivantes.begin(), Vivantes.end(), it->first) != Vivantes.end()) {
            ++it;
            continue;
        }
        if (it->second.Faces != 0) glDeleteLists(it->second.Faces, 1);
        if (it->second.Aretes != 0) glDeleteLists(it->second.Aretes, 1);
        it = listes_.erase(it);
    }
}

void Listes_Maillages::Liberer() {
    for (auto& [version, l] : listes_) {
        if (l.Faces != 0) glDeleteLists(l.Faces, 1);
        if (l.Aretes != 0) glDeleteLists(l.Aretes, 1);
    }
    listes_.clear();
}

} // namespace halvex

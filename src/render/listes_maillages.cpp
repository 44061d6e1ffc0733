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

Tableaux_Maillage Tableaux_De(const Maillage& m) {
    // Single precision is what the pipeline holds: glVertex3d and glNormal3d convert the
    // same way, so the picture is that of the facet-by-facet drawing.
    const auto n = static_cast<std::size_t>(Facettes_Dessinables(m));
    Tableaux_Maillage t;
    t.Sommets.resize(9 * n);
    t.Normales.resize(9 * n);
    t.Aretes.resize(6 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vecteur& N = m.Normales[k];
        for (std::size_t j = 0; j < 3; ++j) {
            const Vecteur& v = m.Sommets[3 * k + j];
            GLfloat* s = &t.Sommets[9 * k + 3 * j];
            GLfloat* o = &t.Normales[9 * k + 3 * j];
            s[0] = static_cast<GLfloat>(v.X);
            s[1] = static_cast<GLfloat>(v.Y);
            s[2] = static_cast<GLfloat>(v.Z);
            o[0] = static_cast<GLfloat>(N.X);
            o[1] = static_cast<GLfloat>(N.Y);
            o[2] = static_cast<GLfloat>(N.Z);
        }
        const auto a = static_cast<GLuint>(3 * k);
        GLuint* e = &t.Aretes[6 * k];
        e[0] = a;
        e[1] = a + 1;
        e[2] = a + 1;
        e[3] = a + 2;
        e[4] = a + 2;
        e[5] = a;
    }
    return t;
}

void Tracer_Tableaux(const Tableaux_Maillage& t, bool aretes) {
    if (t.Sommets.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, t.Sommets.data());
    glNormalPointer(GL_FLOAT, 0, t.Normales.data());
    // Separate triangles (segments) in one call rasterise exactly like one primitive per
    // facet (a closed loop of three vertices is its three segments; no stipple is used).
    if (aretes)
        glDrawElements(GL_LINES, static_cast<GLsizei>(t.Aretes.size()), GL_UNSIGNED_INT, t.Aretes.data());
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(t.Sommets.size() / 3));
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

GLuint Listes_Maillages::Compile(const Tableaux_Maillage& t, bool aretes) {
    const GLuint liste = glGenLists(1);
    if (liste == 0) return 0;
    // The arrays are read when the list is made: the list holds its own copy.
    glNewList(liste, GL_COMPILE);
    Tracer_Tableaux(t, aretes);
    glEndList();
    ++compilations_;
    return liste;
}

void Listes_Maillages::Dessine(const Maillage& m, const Couleur_RGB& c, float Opacite, int Mode) {
    if (Envoi == Envoi_Maillages::Facettes || m.Version == 0) {
        Dessine_Maillage_Direct(m, c, Opacite, Mode);
        return;
    }
    const bool faces = Mode != Mode_Fil_De_Fer;
    const bool aretes = Mode == Mode_Fil_De_Fer || Mode == Mode_Trait_Cache;
    if (Envoi == Envoi_Maillages::Tableaux) {
        auto it = tableaux_.find(m.Version);
        if (it == tableaux_.end()) it = tableaux_.emplace(m.Version, Tableaux_De(m)).first;
        Couleur(c, Opacite);
        Tracer_Tableaux(it->second, !faces);
        if (Mode == Mode_Trait_Cache) {
            glColor4f(0, 0, 0, 1);
            Tracer_Tableaux(it->second, true);
        }
        return;
    }
    Listes& l = listes_[m.Version];
    if ((faces && l.Faces == 0) || (aretes && l.Aretes == 0)) {
        // The arrays are made for the compilation only.
        const Tableaux_Maillage t = Tableaux_De(m);
        if (faces && l.Faces == 0) l.Faces = Compile(t, false);
        if (aretes && l.Aretes == 0) l.Aretes = Compile(t, true);
    }
    if ((faces && l.Faces == 0) || (aretes && l.Aretes == 0)) {
        // No list could be made (out of list names or memory): draw directly.
        Dessine_Maillage_Direct(m, c, Opacite, Mode);
        return;
    }
    Couleur(c, Opacite);
    glCallList(faces ? l.Faces : l.Aretes);
    if (Mode == Mode_Trait_Cache) {
        // The edges carry normals; on black edges the lighting gives black whatever
        // the normal, as in facet-by-facet drawing.
        glColor4f(0, 0, 0, 1);
        glCallList(l.Aretes);
    }
}

void Listes_Maillages::Garder_Seulement(const std::vector<uint64_t>& Vivantes) {
    std::erase_if(tableaux_, [&Vivantes](const auto& t) {
        return std::find(Vivantes.begin(), Vivantes.end(), t.first) == Vivantes.end();
    });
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
    tableaux_.clear();
}

} // namespace halvex

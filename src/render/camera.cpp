// The camera of the 3D view in its three modes.
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

void Applique_Camera(const Etat_Vue& Vue, const Panneau& Panel, const Vecteur& Direction_Vue,
                     const Repere_Broche& Broche) {
    const double Z = Vue.Zoom;
    const Vecteur& T = Broche.Pointe_Outil;
    if (Panel.VueFix[0]) {
        const Vecteur& D = Direction_Vue;
        gluLookAt(Z * T.X + 20.0 * D.X, Z * T.Y + 20.0 * D.Y, Z * T.Z, Z * T.X, Z * T.Y, Z * T.Z, 0, 0, 1);
        glTranslated(0, Vue.PosY * Z, Vue.PosX * Z);
    } else if (Panel.VueFix[1]) {
        const Vecteur& A = Broche.Axe_Broche_X;
        // Looking straight along the up vector leaves the look-at without a sideways
        // direction; the screen's top is then the machine's -X, as in the view from above.
        const Vecteur regard{-A.X, -A.Y, -A.Z};
        const bool vertical = Norme(Produit_Vectoriel(regard, Vecteur{0, 0, 1})) <= 1e-9 * Norme(regard);
        const Vecteur haut = vertical ? Vecteur{-1, 0, 0} : Vecteur{0, 0, 1};
        gluLookAt(Z * T.X + 10.0 * A.X, Z * T.Y + 10.0 * A.Y, Z * T.Z + 10.0 * A.Z, Z * T.X, Z * T.Y, Z * T.Z,
                  haut.X, haut.Y, haut.Z);
    } else {
        gluLookAt(20, 0, 0, 0, 0, 0, 0, 0, 20);
        glRotatef(Vue.Xm, 0, 1, 0);
        glRotatef(Vue.Ym, 1, 0, 0);
        glRotatef(Vue.Zm, 0, 0, 1);
        if (Vue.Xm > 89 && Vue.Ym < 1 && Vue.Zm < 1)
            glTranslated(-Vue.PosX * Z, Vue.PosY * Z, 0);
        else
            glTranslated(Vue.PosY * Z, Vue.PosY * Z, Vue.PosX * Z);
    }
    glScaled(Z, Z, Z);
}

} // namespace halvex

// The fixed state of the rendering context, the projection and the light.
#include "render/contexte_opengl.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace halvex {

void Init_OpenGL(const Panneau& Panel, int Largeur, int Hauteur) {
    // With colour material on, each glColor call sets the front faces' ambient and diffuse, so the
    // colours set by the drawing code tint lit surfaces.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glClearDepth(1.0);
    glEnable(GL_BLEND);
    // The alpha of glColor4f becomes the opacity of a mesh drawn with Opacite below 1.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_FLAT);
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets an edge drawn at the same depth as a face pass the test.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    // Filled faces are pushed back so that the edges drawn over them stay visible.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Factor 2 scales with the face's slope and unit 1 adds a fixed step, so even steep faces stay
    // behind their edges.
    glPolygonOffset(2.0f, 1.0f);
    // Culling stays off so the insides of open quadrics and either side of facets are drawn.
    glDisable(GL_CULL_FACE);

    if (Largeur > 0 && Hauteur > 0) {
        glViewport(0, 0, Largeur, Hauteur);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Vertical field of 10 degrees, near plane 1, far plane 1000. For an 800 x 600 picture the
        // aspect is 1.333. The size guard also keeps the aspect from dividing by zero.
        gluPerspective(10.0, static_cast<double>(Largeur) / static_cast<double>(Hauteur), 1.0, 1000.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Init_Lumiere(Panel);
}

void Init_Lumiere(const Panneau& Panel) {
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glEnable(GL_LIGHT0);
    const GLfloat ambiante[] = {1, 1, 1, 1};
    const GLfloat diffuse[] = {1, 1, 1, 1};
    const GLfloat speculaire[] = {0, 0, 0, 1};
    // w = 1 makes a point light. Its position is transformed by the modelview current at the
    // glLightfv call, hence the identity requirement.
    const GLfloat position[] = {static_cast<GLfloat>(Panel.HScroll[0]),
                                static_cast<GLfloat>(Panel.HScroll[1]),
                                static_cast<GLfloat>(Panel.HScroll[2]), 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambiante);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, speculaire);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glPopMatrix();
    // Zero specular gives no highlights; white ambient and diffuse leave the colour to colour
    // material.
    glEnable(GL_LIGHTING);
}

} // namespace halvex

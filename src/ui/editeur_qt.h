// The program editor port on the window's QPlainTextEdit: the lines of the document with
// the line end each had in its file, colour and weight of a line, replacing a line.
#pragma once

#include <QPlainTextEdit>

#include <string>

#include "base/ports.h"

namespace halvex {

class Editeur_Qt : public Editeur_Programme {
  public:
    explicit Editeur_Qt(QPlainTextEdit& zone);

    // The whole text, each line followed by the line end it had; a line the user added
    // gets the first line end of the text loaded ("\r\n" when it had none).
    std::string Texte() const;
    // The text as a file holds it: in Windows-1252 when it was read so (or is new) and
    // every character fits, else in UTF-8.
    std::string Octets() const;

    int Nombre_Lignes() const override;
    std::string Ligne(int i) const override;
    std::string Fin_De_Ligne(int i) const override;
    void Colorer_Ligne(int i, int32_t couleur) override;
    void Graisser_Ligne(int i, bool gras) override;
    // A wavy orange underline.
    void Marquer_Non_Simule(int i, bool marque) override;
    void Remplacer_Ligne(int i, const std::string& texte) override;
    // Loads the text of a program file with its own line ends ("\r\n", "\n", "\r"): the
    // colours and weights go, and the undo history with them. A text that is not UTF-8
    // is read as Windows-1252.
    void Fixer_Texte(const std::string& texte) override;
    void Selectionner_Ligne(int i) override;

    // Colour (&H00BBGGRR) and weight of line i as the document shows them (its first
    // character, or the line's own format when it is empty).
    int32_t Couleur(int i) const;
    bool Gras(int i) const;
    bool Non_Simule(int i) const;

  private:
    QTextCursor Curseur_Ligne(int i) const;
    QTextCharFormat Format_Ligne(int i) const;
    void Appliquer_Format(int i, const QTextCharFormat& f);

    QPlainTextEdit& zone_;
    std::string fin_defaut_ = "\r\n";
    bool cp1252_ = true;
};

} // namespace halvex

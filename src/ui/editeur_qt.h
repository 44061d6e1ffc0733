// The program editor: the text area Zone_Programme, where Enter and Shift+Enter both end a
// line and pasted text arrives as plain lines, and the editor port on it: the lines of the
// document with the line end each had in its file, colour, weight and the mark of a block
// not simulated (shown over the text, neither an edit nor an undo step), replacing a line.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "base/ports.h"

class QSyntaxHighlighter;

namespace halvex {

// The program's text area. A program line is a block of the document: Enter and
// Shift+Enter both start a new block (never a line separator inside one), and pasted
// text is taken as plain text whose line ends of every kind start new blocks.
class Zone_Programme : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit Zone_Programme(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Line ends of every kind ("\r\n", "\r", line and paragraph separators, next line) as
// "\n", other control characters but the tab removed.
QString Texte_En_Lignes(const QString& texte);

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
    // Replaces the text of line i; one undo step (a renumbering wraps all of its lines
    // into one).
    void Remplacer_Ligne(int i, const std::string& texte) override;
    // Loads the text of a program file with its own line ends ("\r\n", "\n", "\r"): the
    // colours and weights go, and the undo history with them; the text counts as not
    // modified. A text that is not UTF-8 is read as Windows-1252.
    void Fixer_Texte(const std::string& texte) override;
    void Selectionner_Ligne(int i) override;

    // Colour (&H00BBGGRR) and weight of line i as the run or the renumbering gave them
    // (black and normal when none did).
    int32_t Couleur(int i) const;
    bool Gras(int i) const;
    bool Non_Simule(int i) const;

    // Called with the line the runner reaches, before its block runs.
    std::function<void(int ligne)> Sur_Selection;

  private:
    QTextCursor Curseur_Ligne(int i) const;

    QPlainTextEdit& zone_;
    QSyntaxHighlighter* marques_;
    std::string fin_defaut_ = "\r\n";
    bool cp1252_ = true;
};

} // namespace halvex

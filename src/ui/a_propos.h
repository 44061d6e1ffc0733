// The about box frmAbout: the program's title and version beside its picture, and the
// warranty notice. Small, fixed size, without a task-bar entry of its own.
#pragma once

#include <QDialog>

class QLabel;

namespace halvex {

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    // `titre` is the program's title, `version` its major.minor.revision.
    frmAbout(const QString& titre, const QString& version, QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblAvertissement;
};

} // namespace halvex

#pragma once

#include <QDialog>

#include "ui_fmabout.h"

namespace tolvex::shell::qt {

// The About window: product name and version, the provider's logo, a credit and a rights line.
class Tfmabout : public QDialog, private Ui::Tfmabout {
    Q_OBJECT

  public:
    explicit Tfmabout(QWidget* owner);
    ~Tfmabout() override;

    void Button1Click(QObject* Sender);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The About window created last.
extern Tfmabout* fmabout;

}  // namespace tolvex::shell::qt

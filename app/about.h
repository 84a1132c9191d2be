// The About window: the product's pictures, name and version, and a "Close" button. Shown
// modally by the main window; closing only hides it, and it keeps the position it has.
#pragma once

#include <QDialog>

class QLabel;

namespace platform {
class GlyphButton;
}

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Centres the window in its screen's work area the first time it is shown.
  void setVisible(bool visible) override;

  void BitBtn2Click();

  QLabel* Image1;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Image2;
  QLabel* Label3;
  QLabel* Label2;
  QLabel* Label1;
  platform::GlyphButton* BitBtn2;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool placed_ = false;
};

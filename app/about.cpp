#include "app/about.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/look.h"
#include "platform/picture.h"
#include "platform/work_area.h"
#include "resources/artwork.h"

namespace {

// Label font: Tahoma 10 pt, 13 pixels high.
constexpr int LabelFontPixels = 13;
constexpr int LabelHeight = 16;

// A picture control that draws the picture's drawing for its screen's density (1x or 2x).
class PictureLabel : public QLabel {
 public:
  PictureLabel(const QIcon& picture, QWidget* parent) : QLabel(parent), picture_(picture) {
    setPixmap(platform::PictureAt(picture_, 1.0));
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, platform::PictureAt(picture_, devicePixelRatioF()));
  }

 private:
  QIcon picture_;
};

QLabel* NewPicture(QWidget* parent, const QIcon& picture, int left, int top) {
  auto* label = new PictureLabel(picture, parent);
  // The control takes the picture's size (in logical pixels).
  label->setGeometry(QRect(QPoint(left, top), platform::PictureSize(picture)));
  return label;
}

QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setFont(platform::TahomaFont(LabelFontPixels));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The width follows the text; the height is fixed.
  label->setGeometry(left, top, label->sizeHint().width(), LabelHeight);
  return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(247, 500);
  setFont(platform::TahomaFont(11));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, platform::clWhite());
  colours.setColor(QPalette::WindowText, platform::clWindowText());
  setPalette(colours);
  setAutoFillBackground(true);

  // Its left 4 pixels lie outside the window.
  Image1 = NewPicture(this, resources::AboutPhotograph(), -4, 0);
  Label4 = NewLabel(this, QStringLiteral("Tessaro"), 16, 194);
  Label5 = NewLabel(this, QStringLiteral("v.6.0 lite"), 186, 194);
  Image2 = NewPicture(this, resources::Logo(), 22, 224);
  Label3 = NewLabel(this, QStringLiteral("Tessaro Lite, open source"), 16, 366);
  Label2 = NewLabel(this, QStringLiteral("by the Tessaro Lite developers"), 55, 388);
  Label1 = NewLabel(this, QStringLiteral("\u00a9 2026 the developers"), 82, 410);

  // What a screen reader says of the pictures; the window is named by its title.
  Image1->setAccessibleName(QStringLiteral("Армировъчни пръти"));
  Image2->setAccessibleName(QStringLiteral("Логото на Tessaro"));

  BitBtn2 = new platform::GlyphButton(QStringLiteral("Close"), resources::CloseGlyph(), this);
  BitBtn2->setGeometry(64, 454, 115, 39);
  platform::Bind(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  BitBtn2->setFocus();
}

void TAboutForm::BitBtn2Click() {
  // Ends the modal show with "cancel" and hides the window; it is shown again as it is.
  reject();
}

void TAboutForm::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      // move() places the frame. Its size is the window system's once the window has a
      // handle; where that is not known before mapping, the owner's frame is the measure.
      if (!testAttribute(Qt::WA_WState_Created)) {
        create();
      }
      QSize frame = size();
      const QMargins margins =
          windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
      if (!margins.isNull()) {
        frame += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
      } else if (owner != nullptr && owner->isVisible()) {
        frame += owner->frameGeometry().size() - owner->size();
      }
      // On a work area smaller than the window its top-left corner stays on the screen.
      move(platform::CentreInside(screen->availableGeometry(), frame));
    }
  }
  QDialog::setVisible(visible);
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // No button here is a cancel button, so Escape leaves the window open; only "Close" (or the
  // window manager's close command) closes it.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

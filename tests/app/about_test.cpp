/*
 * Checks the about dialog as a user and a screen reader meet it: its fixed size and a title bar
 * without buttons, where each picture, label and the Close button sit, and how Close and Escape
 * behave in a modal show. It also checks that the dialog is centred on its first show only and
 * what accessible names it gives. Each test builds its own dialog, so no state passes from one
 * test to the next.
 */
#include "app/about.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/glyph_button.h"

namespace {

TEST(AboutForm, CaptionSizeAndTitleBarWithoutButtons) {
  TAboutForm about;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(247, 500));
  EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "fixed size";
  const Qt::WindowFlags flags = about.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(AboutForm, ComponentsSitWhereTheLayoutPutsThem) {
  TAboutForm about;
  EXPECT_EQ(about.Image1->geometry(), QRect(-4, 0, 250, 188));
  EXPECT_EQ(about.Image2->geometry(), QRect(22, 224, 195, 122));
  EXPECT_EQ(about.BitBtn2->geometry(), QRect(64, 454, 115, 39));
  EXPECT_EQ(about.BitBtn2->text(), "Close");
  EXPECT_EQ(about.Label4->text(), "Tessaro");
  EXPECT_EQ(about.Label5->text(), "v.6.0 lite");

  // Carries each label's name, so a failure in the loop says which label it was.
  struct Placed {
    const char* name;
    QLabel* label;
    QPoint topLeft;
  };
  const Placed labels[] = {
      {"Label4", about.Label4, {16, 194}}, {"Label5", about.Label5, {186, 194}},
      {"Label3", about.Label3, {16, 366}}, {"Label2", about.Label2, {55, 388}},
      {"Label1", about.Label1, {82, 410}},
  };
  for (const Placed& p : labels) {
    EXPECT_EQ(p.label->pos(), p.topLeft) << p.name;
    EXPECT_EQ(p.label->height(), 16) << p.name;
    EXPECT_EQ(p.label->font().pixelSize(), 13) << p.name;
    EXPECT_FALSE(p.label->text().isEmpty()) << p.name;
    EXPECT_GE(p.label->width(), p.label->fontMetrics().horizontalAdvance(p.label->text()))
        << p.name << ": the width follows the text";
    // 246 is the last pixel column of the 247-pixel-wide window.
    EXPECT_LE(p.label->geometry().right(), 246) << p.name << " fits in the window";
  }
  EXPECT_EQ(about.font().pixelSize(), 11);
  EXPECT_EQ(about.BitBtn2->font().pixelSize(), 11) << "the button takes the window's font";
}

TEST(AboutForm, CloseEndsTheModalShowWithCancelAndOnlyHides) {
  TAboutForm about;
  // A zero-delay timer fires only once exec has started its event loop, so these checks and the
  // click run inside the modal show.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(QApplication::activeModalWidget(), &about);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&about));
    EXPECT_TRUE(about.BitBtn2->hasFocus());
    // Escape is no cancel key here.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_TRUE(about.isVisible());
    // Clicking Close is what makes exec return Rejected and hides the dialog.
    about.BitBtn2->click();
  });
  EXPECT_EQ(about.exec(), QDialog::Rejected);
  EXPECT_FALSE(about.isVisible());
}

TEST(AboutForm, CentredOnFirstShowThenKeepsWhereItWasMoved) {
  TAboutForm about;
  about.show();
  const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
  // Compares the centre of the frame, title bar included, with the centre of the primary screen's
  // available area.
  EXPECT_EQ(about.frameGeometry().center(), workArea.center());

  about.move(30, 40);
  about.hide();
  about.show();
  EXPECT_EQ(about.pos(), QPoint(30, 40));

  // The same timer pattern closes the modal show, so exec returns.
  QTimer::singleShot(0, [&] { about.BitBtn2->click(); });
  about.exec();
  EXPECT_EQ(about.pos(), QPoint(30, 40)) << "a modal show does not centre it again";
}

TEST(AboutForm, ScreenReadersHearTheTitlePicturesAndButton) {
  TAboutForm about;
  const auto name = [](QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(&about), "About");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&about)->role(), QAccessible::Dialog);
  EXPECT_EQ(name(about.Image1), "Армировъчни пръти");
  EXPECT_EQ(name(about.Image2), "Логото на Tessaro");
  EXPECT_EQ(name(about.BitBtn2), "Close");
}

}  // namespace

#include "main_arm/ui/main_arm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QString>
#include <QToolButton>
#include <QWindow>

#include "grid/ui/grid_widget.h"
#include "main_arm/area_marking.h"
#include "main_arm/area_table.h"
#include "main_arm/bar_group.h"
#include "main_arm/quick_area.h"
#include "main_arm/ui/completing_combo_box.h"
#include "main_arm/ui/up_down.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "platform/look.h"
#include "platform/scroll_bar.h"
#include "platform/window_accessibility.h"
#include "platform/work_area.h"
#include "resources/artwork.h"
#include "sumarm/ui/sumarm.h"

namespace {

using grid::ui::ToGridColor;

constexpr int kClientWidth = 577;
constexpr int kClientHeight = 372;

// Opacity range of the translucency scroll bar: 255 is opaque.
constexpr int kMinimumOpacity = 50;
constexpr int kMaximumOpacity = 255;
constexpr int kStartOpacity = 70;

// The spinner's range of bar counts.
constexpr int kMinimumBarCount = 1;
constexpr int kMaximumBarCount = 1000;
constexpr int kStartBarCount = 5;

// Opens the specification window, as "Калкулатор" does.
QKeySequence OpenSpecificationKeys() {
  return QKeySequence(Qt::CTRL | Qt::Key_K);
}

std::string ToUtf8(const QString& text) {
  return text.toStdString();
}

QLineEdit* MakeEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setAlignment(Qt::AlignCenter);
  return edit;
}

// What a screen reader says of an area table cell besides its text: diameter and bar count
// of an area ("12 mm, 5 бр."), whether it is marked, the spacing above a count.
QString DescribeAreaTableCell(const grid::CellGrid& table, int col, int row) {
  const auto text = [&table](int c, int r) { return QString::fromStdString(table.cell(c, r)); };
  if (row == main_arm::kCountRow && col >= main_arm::kFirstCountCol &&
      col <= main_arm::kLastCountCol) {
    return QStringLiteral("разстояние %1 cm").arg(text(col, main_arm::kSpacingRow));
  }
  if (row < main_arm::kFirstBodyRow || col < main_arm::kFirstCountCol) {
    return {};
  }
  const QString diameter = QStringLiteral("%1 mm").arg(text(main_arm::kDiameterCol, row));
  if (col == main_arm::kWeightCol) {
    return QStringLiteral("%1, %2").arg(diameter, text(col, main_arm::kCountRow));
  }
  QString description =
      QStringLiteral("%1, %2 бр.").arg(diameter, text(col, main_arm::kCountRow));
  if (main_arm::IsMarkedCell(table, col, row, ToGridColor(platform::clMoneyGreen()))) {
    description += QStringLiteral(", маркирана");
  }
  return description;
}

// Names for screen readers where a control shows no caption of its own; controls with a
// caption keep it, and the window's title names the window.
void NameForScreenReaders(TForm1& form) {
  platform::InstallWindowAccessibility();
  form.StringGrid1->setAccessibleName(QStringLiteral("Таблица на площите"));
  form.StringGrid1->setCellDescriber([&form](int col, int row) {
    return DescribeAreaTableCell(form.areaTable(), col, row);
  });
  form.Asfilter_Edit->setAccessibleName(QStringLiteral("Необходима площ, cm²"));
  form.br_Edit->setAccessibleName(QStringLiteral("Брой пръти"));
  main_arm::ui::UpDown::InstallAccessibility();
  form.UpDown1->setAccessibleName(QStringLiteral("Брой пръти"));
  form.UpDown1->upButton()->setAccessibleName(QStringLiteral("Увеличи броя"));
  form.UpDown1->downButton()->setAccessibleName(QStringLiteral("Намали броя"));
  // On Linux Qt names a combo box by its text; its edit, which holds the focus, carries the
  // name there.
  form.ComboBox2->setAccessibleName(QStringLiteral("Диаметър, mm"));
  form.ComboBox2->lineEdit()->setAccessibleName(QStringLiteral("Диаметър, mm"));
  form.As_Edit->setAccessibleName(QStringLiteral("Площ на прътите, cm²"));
  form.ScrollBar1->setAccessibleName(QStringLiteral("Непрозрачност"));
  form.BitBtn1->setAccessibleName(QStringLiteral("За програмата"));
  form.BitBtn5->setAccessibleName(QStringLiteral("Затвори програмата"));
}

}  // namespace

TForm1::TForm1(std::function<void()> afterDesignLoaded, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      areaTable_(main_arm::kAreaTableCols, main_arm::kAreaTableRows) {
  buildControls();
  NameForScreenReaders(*this);
  setTabOrder();
  bindHandlers();
  if (afterDesignLoaded) {
    afterDesignLoaded();
  }
  platform::Guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // The grid view watches the table, which goes before QWidget deletes the children.
  delete StringGrid1;
}

void TForm1::buildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tessaro Lite v.6.0 © 2026 the Tessaro Lite developers"));
  setWindowIcon(resources::WindowIcon());
  setFixedSize(kClientWidth, kClientHeight);
  setFont(platform::TahomaFont(11));
  QPalette look = palette();
  look.setColor(QPalette::Window, platform::clBtnFace());
  look.setColor(QPalette::WindowText, platform::clWindowText());
  setPalette(look);
  setAutoFillBackground(true);

  StringGrid1 = new grid::ui::GridWidget(areaTable_, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  main_arm::ConfigureAreaTable(
      areaTable_, {ToGridColor(platform::cl3DLight()), ToGridColor(platform::clWindow()),
                   ToGridColor(platform::clWindow())});
  StringGrid1->setGeometry(8, 4, 572, 315);  // 3 pixels lie beyond the client area
  StringGrid1->setBodyFont(platform::TahomaFont(11));
  StringGrid1->setHeaderFont(platform::TahomaFont(11, true));
  StringGrid1->setActiveCellFont(platform::TahomaFont(11, true));
  StringGrid1->setHeaderGradient(platform::clWhite(), platform::clBtnFace());
  StringGrid1->setActiveCellStyle(grid::ui::ActiveCellStyle::HeaderCells);
  StringGrid1->setEditing(grid::ui::Editing::Off);
  StringGrid1->setAlignmentProvider(
      [this](int col, int row) { return StringGrid1GetAlignment(col, row); });
  StringGrid1->setFocusPolicy(Qt::StrongFocus);

  Asfilter_Edit = MakeEdit(QStringLiteral("10.57"), this);
  Asfilter_Edit->setObjectName(QStringLiteral("Asfilter_Edit"));
  Asfilter_Edit->setGeometry(8, 325, 49, 21);
  QPalette marking = Asfilter_Edit->palette();
  marking.setColor(QPalette::Base, platform::clMoneyGreen());
  Asfilter_Edit->setPalette(marking);

  CheckBox7 = new QCheckBox(QStringLiteral("маркирай"), this);
  CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
  CheckBox7->setGeometry(8, 349, 73, 17);

  br_Edit = MakeEdit(QString::number(kStartBarCount), this);
  br_Edit->setObjectName(QStringLiteral("br_Edit"));
  br_Edit->setGeometry(77, 325, 47, 21);

  UpDown1 = new main_arm::ui::UpDown(this);
  UpDown1->setObjectName(QStringLiteral("UpDown1"));
  UpDown1->setGeometry(124, 325, 16, 21);
  UpDown1->setRange(kMinimumBarCount, kMaximumBarCount);
  UpDown1->setPosition(kStartBarCount);
  UpDown1->setBuddy(br_Edit);

  ComboBox2 = new main_arm::ui::CompletingComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setGeometry(145, 325, 44, 21);
  ComboBox2->addItems({QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                       QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                       QStringLiteral("22"), QStringLiteral("25"), QStringLiteral("32")});
  ComboBox2->setCurrentIndex(0);

  As_Edit = MakeEdit(QStringLiteral("3.93"), this);
  As_Edit->setObjectName(QStringLiteral("As_Edit"));
  As_Edit->setGeometry(195, 325, 42, 21);

  ScrollBar1 = new platform::ScrollBar(Qt::Horizontal, this);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1->setGeometry(90, 352, 98, 17);
  ScrollBar1->setRange(kMinimumOpacity, kMaximumOpacity);
  ScrollBar1->setValue(kStartOpacity);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(10);
  ScrollBar1->setVisible(false);

  CheckBox1 = new QCheckBox(QStringLiteral("Винаги отгоре "), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(243, 325, 97, 17);

  CheckBox6 = new QCheckBox(QStringLiteral("Прозрачност"), this);
  CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
  CheckBox6->setGeometry(243, 348, 97, 17);

  BitBtn12 = new platform::GlyphButton(QStringLiteral("Калкулатор"), resources::SigmaGlyph(), this);
  BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
  BitBtn12->setGeometry(346, 325, 105, 44);
  BitBtn12->setToolTip(QStringLiteral("Калкулатор (%1)")
                           .arg(OpenSpecificationKeys().toString(QKeySequence::NativeText)));

  BitBtn1 = new platform::GlyphButton(QString(), resources::HouseGlyph(), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(457, 325, 48, 44);

  BitBtn5 = new platform::GlyphButton(QString(), resources::CloseGlyph(), this);
  BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
  BitBtn5->setGeometry(518, 325, 48, 44);
}

void TForm1::setTabOrder() {
  // The design's tab order; of these only the edit, "маркирай", the table, the opacity
  // scroll bar and the close button are tab stops. The others take the focus by mouse only.
  QWidget* const order[] = {Asfilter_Edit, BitBtn1,    CheckBox7, CheckBox1, StringGrid1,
                            BitBtn12,      ScrollBar1, CheckBox6, br_Edit,   As_Edit,
                            ComboBox2,     UpDown1,    BitBtn5};
  QWidget* const tabStops[] = {Asfilter_Edit, CheckBox7, StringGrid1, ScrollBar1, BitBtn5};
  for (QWidget* control : order) {
    control->setFocusPolicy(Qt::ClickFocus);
  }
  for (QWidget* control : tabStops) {
    control->setFocusPolicy(Qt::StrongFocus);
  }
  UpDown1->setFocusPolicy(Qt::NoFocus);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

void TForm1::bindHandlers() {
  using platform::Bind;
  // Any double-click on the table transfers its current cell, and so does Enter, the
  // double-click's keyboard twin.
  Bind(StringGrid1, &grid::ui::GridWidget::doubleClicked, this, [this] { StringGrid1DblClick(); });
  Bind(StringGrid1, &grid::ui::GridWidget::returnPressed, this, [this] { StringGrid1DblClick(); });
  // "Калкулатор" is no tab stop: a shortcut opens the specification window from the keyboard.
  auto* openSpecification = new QShortcut(OpenSpecificationKeys(), this);
  Bind(openSpecification, &QShortcut::activated, this, [this] { BitBtn12Click(); });
  Bind(CheckBox7, &QCheckBox::toggled, this, [this](bool) { CheckBox7Click(); });
  Bind(ComboBox2, &main_arm::ui::CompletingComboBox::changed, this,
       [this](const QString&) { ComboBox2Change(); });
  Bind(UpDown1, &main_arm::ui::UpDown::clicked, this, [this](int) { UpDown1Click(); });
  Bind(CheckBox1, &QCheckBox::toggled, this, [this](bool) { CheckBox1Click(); });
  Bind(CheckBox6, &QCheckBox::toggled, this, [this](bool) { CheckBox6Click(); });
  Bind(ScrollBar1, &QScrollBar::valueChanged, this, [this](int) { ScrollBar1Change(); });
  Bind(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  Bind(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(); });
  Bind(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
}

void TForm1::setAboutForm(QDialog* aboutForm) {
  aboutForm_ = aboutForm;
}

void TForm1::setSumarmForm(TSumarm_Form* sumarmForm) {
  sumarmForm_ = sumarmForm;
}

void TForm1::FormCreate() {
  const char32_t separator = platform::DecimalSeparator();
  main_arm::FillAreaTable(areaTable_, separator);
  Asfilter_Edit->setText(QString::fromUtf8(main_arm::RequiredAreaStartText(separator)));
  As_Edit->setText(QString::fromUtf8(main_arm::QuickResultStartText(separator)));
}

grid::ui::CellAlignment TForm1::StringGrid1GetAlignment(int /*col*/, int /*row*/) const {
  return {grid::ui::HorizontalAlignment::Center, grid::ui::VerticalAlignment::Bottom};
}

void TForm1::StringGrid1DblClick() {
  if (sumarmForm_ == nullptr) {
    return;
  }
  // Whether the specification window is shown or not.
  sumarmForm_->TransferFromAreaTable(main_arm::ReadBarGroup(areaTable_));
}

void TForm1::CheckBox7Click() {
  if (CheckBox7->isChecked()) {
    main_arm::MarkLargerCells(areaTable_, ToUtf8(Asfilter_Edit->text()),
                              platform::DecimalSeparator(), ToGridColor(platform::clMoneyGreen()));
  } else {
    main_arm::RestoreBandColors(areaTable_, ToGridColor(platform::cl3DLight()),
                                ToGridColor(platform::clWindow()));
  }
}

void TForm1::showQuickArea() {
  const std::string area = main_arm::QuickAreaText(
      ToUtf8(br_Edit->text()), ToUtf8(ComboBox2->currentText()), platform::DecimalSeparator());
  As_Edit->setText(QString::fromStdString(area));
}

void TForm1::ComboBox2Change() {
  showQuickArea();
}

void TForm1::UpDown1Click() {
  showQuickArea();
}

void TForm1::setStayOnTop(bool on) {
  Qt::WindowFlags flags = windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) {
    return;
  }
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  // QWidget::setWindowFlags would destroy the native window and build a new one (a new id,
  // hidden and shown again, the focus lost). The existing native window changes its stacking
  // class in place (on X11 through the window manager's _NET_WM_STATE_ABOVE).
  overrideWindowFlags(flags);
  if (QWindow* window = windowHandle(); window != nullptr) {
    window->setFlags(flags);
  }
}

void TForm1::CheckBox1Click() {
  setStayOnTop(CheckBox1->isChecked());
}

void TForm1::CheckBox6Click() {
  if (CheckBox6->isChecked()) {
    ScrollBar1->setVisible(true);
    setWindowOpacity(ScrollBar1->value() / 255.0);
  } else {
    setWindowOpacity(1.0);
    ScrollBar1->setVisible(false);
  }
}

void TForm1::ScrollBar1Change() {
  // Only while translucency is on: off means opaque whatever the position.
  if (CheckBox6->isChecked()) {
    setWindowOpacity(ScrollBar1->value() / 255.0);
  }
}

void TForm1::makeNormalAndUntickStayOnTop() {
  setStayOnTop(false);
  // Raises CheckBox1Click only if the box was ticked; it then finds the window normal.
  CheckBox1->setChecked(false);
}

void TForm1::BitBtn1Click() {
  makeNormalAndUntickStayOnTop();
  if (aboutForm_ != nullptr) {
    aboutForm_->exec();
  }
}

void TForm1::BitBtn12Click() {
  makeNormalAndUntickStayOnTop();
  if (sumarmForm_ != nullptr) {
    sumarmForm_->show();
    sumarmForm_->raise();
    sumarmForm_->activateWindow();
  }
}

void TForm1::BitBtn5Click() {
  close();
}

void TForm1::setVisible(bool visible) {
  const bool firstShow = visible && !centred_;
  centred_ = centred_ || visible;
  if (firstShow) {
    // Placed before it is first shown, not shown at the top-left corner and moved: the
    // native window is made in the middle, then, where the window system knows the frame
    // already, moved by half the frame before it is shown.
    centreInWorkArea();
    create();
    centreInWorkArea();
  }
  QWidget::setVisible(visible);
  if (firstShow) {
    centreInWorkArea();  // a frame the window manager has added by now
  }
}

void TForm1::centreInWorkArea() {
  const QScreen* where = screen();
  if (where == nullptr) {
    return;
  }
  // The frame as the window system tells it; none before the native window exists.
  QMargins frame;
  if (const QWindow* window = windowHandle(); window != nullptr) {
    frame = window->frameMargins();
  }
  QRect outer(QPoint(), size().grownBy(frame));
  outer.moveCenter(where->availableGeometry().center());
  // On a work area smaller than the window its top-left corner stays on the screen.
  outer.moveTopLeft(
      platform::KeepInside(where->availableGeometry(), outer.size(), outer.topLeft()));
  if (outer.topLeft() != pos()) {
    move(outer.topLeft());
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Unsaved work in the specification sheet is offered for saving first; a cancel, or a save
  // that fails or is cancelled, keeps the program running.
  if (sumarmForm_ != nullptr && !sumarmForm_->mayEndProgram()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  // Closing the main window ends the program, also while hidden windows (About, the
  // specification) still exist.
  QCoreApplication::quit();
}

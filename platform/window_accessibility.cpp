#include "platform/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace platform {
namespace {

QAccessibleInterface* MakeWindow(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Only for the class itself (the factory is asked for each base class in turn), and only
  // for classes that add nothing Qt already tells: subclasses of a plain QWidget.
  if (widget == nullptr || !widget->isWindow() ||
      className != QLatin1String(object->metaObject()->className()) ||
      object->metaObject()->superClass() != &QWidget::staticMetaObject) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&MakeWindow);
    return true;
  }();
  (void)installed;
}

}  // namespace platform

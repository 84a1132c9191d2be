#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "arith/arith.h"

namespace platform {
namespace {

ErrorSink errorSink = nullptr;

// Shows a message under the error display's rules; also used for thrown objects that carry
// no message at all.
void ShowErrorText(const std::string& message) {
  const QString text = QString::fromStdString(ErrorMessageText(message));
  if (errorSink != nullptr) {
    errorSink(ApplicationTitle(), text);
    return;
  }
  // Over the active window, unless that is the splash: it destroys itself on its timer,
  // which may tick while the box is up, and would take the box with it.
  QWidget* owner = QApplication::activeWindow();
  if (owner != nullptr && owner->windowType() == Qt::SplashScreen) {
    owner = nullptr;
  }
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner);
  // Every window of the program stays disabled until the box is dismissed.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

std::string ErrorMessageText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned bytes: the last byte of a UTF-8 sequence is above 0x7f, like the
  // code of the non-ASCII character it ends, so Cyrillic text gets its full stop too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

QString TitleFromExecutableName(const QString& fileName) {
  QString name = QFileInfo(fileName).fileName();
  const qsizetype period = name.indexOf(u'.');
  if (period >= 0) {
    name.truncate(period);
  }
  if (name.isEmpty()) {
    return name;
  }
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
  return TitleFromExecutableName(QCoreApplication::applicationFilePath());
}

void ShowException(const std::exception& error) {
  ShowErrorText(error.what());
}

void HandleException(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const arith::EAbort&) {
      // A silent abort ends the handler without a message.
    } catch (const std::exception& e) {
      ShowException(e);
    } catch (...) {
      ShowErrorText(std::string());
    }
  } catch (...) {
    // Showing the box failed (no application object, say): nothing is left to tell the user
    // with, and the event loop must go on.
  }
}

ErrorSink SetErrorSink(ErrorSink sink) {
  ErrorSink previous = errorSink;
  errorSink = sink;
  return previous;
}

}  // namespace platform

// The main of every widget test: real Qt widgets on the offscreen platform, with the
// application object that shows what escapes an event handler.
#include <gtest/gtest.h>

#include "platform/guarded_application.h"

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns on every opacity change of the fading splash.
void QuietOpacityWarnings(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message.contains(QLatin1String("does not support setting window opacity"))) {
    return;
  }
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  defaultHandler = qInstallMessageHandler(QuietOpacityWarnings);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  platform::GuardedApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

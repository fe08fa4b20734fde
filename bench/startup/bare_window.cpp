// The baseline of startup_bench: a bare Qt 6 window with a label, an edit and a button, with
// Latin captions, or with "cjk" as its argument the client's own Traditional Chinese captions,
// so that it draws the same script as the client.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    const bool cjk = app.arguments().value(1) == QStringLiteral("cjk");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(cjk ? QStringLiteral("網域名稱:") : QStringLiteral("A label")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(
        new QPushButton(cjk ? QStringLiteral("手動更新") : QStringLiteral("A button")));
    window.show();
    return app.exec();
}

// pruvia-related: the stand-in of the suite's related programs. It shows the program key it
// was started under (its file name: the demo links each key to this program) and the key
// pairs COLUMN=value it received. With --print it writes them to standard output instead,
// one per line after the key, and ends.

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

namespace {

struct Received {
    QString key;
    QStringList pairs;
    bool print = false;
};

Received read(int argc, char** argv)
{
    Received r;
    r.key = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--print")
            r.print = true;
        else
            r.pairs << arg;
    }
    return r;
}

int print(const Received& r)
{
    QTextStream out(stdout);
    out << "programa: " << r.key << '\n';
    for (const QString& pair : r.pairs) out << pair << '\n';
    out.flush();
    return 0;
}

int show(int argc, char** argv, const Received& r)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(r.key);
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(QString("Programa relacionado: <b>%1</b>").arg(r.key.toHtmlEscaped()));
    layout->addWidget(title);
    const QString pairs = r.pairs.isEmpty() ? QString("(sin llaves)") : r.pairs.join('\n');
    auto* keys = new QLabel(pairs);
    keys->setTextFormat(Qt::PlainText);
    keys->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(new QLabel("Llaves recibidas:"));
    layout->addWidget(keys);
    window.resize(360, 160);
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    const Received r = read(argc, argv);
    return r.print ? print(r) : show(argc, argv, r);
}

#include "vcl/desktop.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

constexpr int kDefaultPixelSize = 11;  // 8 points at 96 dots per inch

bool qtTranslationsLoaded()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && app->findChild<QTranslator*>(QStringLiteral("qtbase_es"));
}

void loadQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || qtTranslationsLoaded()) return;
    auto* translator = new QTranslator(app);  // lives with the application
    translator->setObjectName(QStringLiteral("qtbase_es"));
    if (!translator->load(QStringLiteral("qtbase_es"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;  // Qt's texts stay English; nothing else depends on them
        return;
    }
    QCoreApplication::installTranslator(translator);
}

// The user's own locale when it speaks Spanish, so a Spaniard keeps Spain's calendar; the
// suite's home country otherwise.
QLocale spanishLocale()
{
    QLocale user = QLocale::system();
    if (user.language() == QLocale::Spanish) return user;
    return QLocale(QLocale::Spanish, QLocale::Colombia);
}

// Qt's day, month and year letters in the platform's spelling: the same letters, compared
// without case, with any other mark taken as the date separator.
void takeDateFormat(const QString& qtFormat, TFormatSettings& out)
{
    UnicodeString format;
    int years = 0;
    for (QChar c : qtFormat) {
        char16_t ch = c.unicode();
        if (ch == u'y') {
            ++years;
            continue;
        }
        if (years) format.append(years <= 2 ? u"yyyy" : UnicodeString(years, u'y'));
        years = 0;
        if (ch == u'd' || ch == u'M') {
            format.push_back(ch);
        } else if (ch != u'\'' && ch != u' ') {
            out.DateSeparator = ch;
            format.push_back(u'/');
        }
    }
    if (years) format.append(years <= 2 ? u"yyyy" : UnicodeString(years, u'y'));
    if (!format.empty()) out.ShortDateFormat = format;
}

}  // namespace

namespace vcl {

const std::vector<TFaceSubstitute>& FaceSubstitutes()
{
    static const std::vector<TFaceSubstitute> faces = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"},
    };
    return faces;
}

QString FreeFamilyOf(const QString& face, const QString& otherwise)
{
    for (const TFaceSubstitute& s : FaceSubstitutes())
        if (face.compare(QLatin1String(s.Face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.Family);
    return otherwise;
}

void StartDesktop()
{
    for (const TFaceSubstitute& s : FaceSubstitutes())
        QFont::insertSubstitution(QString::fromLatin1(s.Face), QString::fromLatin1(s.Family));
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(kDefaultPixelSize);
        QApplication::setFont(font);
    }
    QLocale::setDefault(spanishLocale());
    loadQtTranslations();
}

TFormatSettings LocaleFormatSettings(const QLocale& locale)
{
    TFormatSettings out;
    if (locale.language() == QLocale::C) return out;
    out.DecimalSeparator = locale.decimalPoint().at(0).unicode();
    const QString group = locale.groupSeparator();
    // A blank group separator (French, for one) is kept as a plain blank that a clerk can type.
    char16_t thousands = group.isEmpty() ? u' ' : group.at(0).unicode();
    if (thousands == u'\u00A0' || thousands == u'\u202F') thousands = u' ';
    out.ThousandSeparator = thousands;
    takeDateFormat(locale.dateFormat(QLocale::ShortFormat), out);
    return out;
}

void UseUserFormats()
{
    FormatSettings = LocaleFormatSettings(QLocale::system());
}

}  // namespace vcl

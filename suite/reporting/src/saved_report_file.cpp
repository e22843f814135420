/*
 * Puts saved reports on disk and takes them back, leaving the format to the encoder and decoder.
 * Failures of either kind reach the caller as EReportError with a message to show.
 */
#include "reporting/report_exports.h"
#include "reporting/saved_report.h"
#include "rtl/ustring.h"

#include <QFile>

namespace reporting {

namespace {

// No saved report of the suite comes near this; a bigger file is not one of ours.
constexpr qint64 kMaxSavedReportBytes = qint64(1) << 30;

}  // namespace

void SavePreparedReport(const PreparedReport& report, const UnicodeString& fileName)
{
    // Encoded before the file is opened, because opening truncates it: if encoding throws, the
    // earlier file is untouched.
    const std::vector<uint8_t> bytes = EncodeSavedReport(report);
    QFile file(QString::fromStdU16String(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()))
        throw EReportError(u"No se pudo guardar el reporte en «" + fileName + u"».");
}

PreparedReport LoadPreparedReport(const UnicodeString& fileName)
{
    QFile file(QString::fromStdU16String(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(u"No se pudo abrir el archivo «" + fileName + u"».");
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > kMaxSavedReportBytes)
        throw EReportError(u"El archivo «" + fileName +
                           u"» es demasiado grande para ser un reporte preparado.");
    const QByteArray data = file.readAll();
    try {
        // The span only borrows from data; the decoded report holds its own copies.
        return DecodeSavedReport(std::span(reinterpret_cast<const uint8_t*>(data.constData()),
                                           static_cast<size_t>(data.size())));
    } catch (const SavedReportError& error) {
        throw EReportError(Utf8ToUnicode(error.what()));
    }
}

}  // namespace reporting

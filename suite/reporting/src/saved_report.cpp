/*
 * Turns a prepared report into bytes and back. The file is a six-byte mark, a 16-bit version, the
 * body, and a CRC-32 of the body. Encoding writes the body through Writer and then frames it;
 * decoding checks the frame first and then reads the body through Reader in exactly the order it
 * was written, so a change to one side needs the same change to the other. Counts and indexes are
 * checked as they are read, and a mismatch ends in a SavedReportError.
 */
#include "reporting/saved_report.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace reporting {

namespace {

constexpr std::array<uint8_t, 6> kMagic{'P', 'R', 'V', 'R', 'E', 'P'};
// Far beyond any paper, and small enough that a coordinate can never overflow a painter.
constexpr float kMaxCoordinate = 1.0e6f;

// The table holds the outcome of eight shift steps for each byte value, so the loop below handles
// a whole byte at a time. It is built on the first call and kept. Empty input gives 0.
uint32_t crc32(std::span<const uint8_t> bytes)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    // The prefix counts UTF-16 units, not bytes: "ab" takes 4 + 2 * 2 = 8 bytes.
    void text(std::u16string_view s)
    {
        u32(static_cast<uint32_t>(s.size()));
        for (char16_t c : s) u16(c);
    }
    void bytes(const std::vector<uint8_t>& b)
    {
        u32(static_cast<uint32_t>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> out;

private:
    // The format is little-endian, as every machine that runs the suite is.
    void raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
};

[[noreturn]] void damaged()
{
    throw SavedReportError("El reporte preparado está dañado.");
}
[[noreturn]] void truncated()
{
    throw SavedReportError("El reporte preparado está incompleto.");
}

// A cursor over bytes it does not own, so the body must outlive it. Every read goes through
// take(), which keeps pos_ from passing the end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> body) : body_(body) {}

    uint8_t u8() { return take(1)[0]; }
    uint16_t u16()
    {
        uint16_t v;
        std::memcpy(&v, take(2).data(), 2);
        return v;
    }
    uint32_t u32()
    {
        uint32_t v;
        std::memcpy(&v, take(4).data(), 4);
        return v;
    }
    float coordinate()
    {
        float v;
        std::memcpy(&v, take(4).data(), 4);
        // NaN compares false with everything, so the range test alone would let it through;
        // isfinite stops it here.
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) damaged();
        return v;
    }
    // A count of items each at least `itemBytes` long: never more than the rest can hold.
    uint32_t count(size_t itemBytes)
    {
        uint32_t n = u32();
        // Dividing avoids the overflow that n * itemBytes could have. With 100 bytes left, at most
        // 4 items of 25 bytes pass, so a damaged count fails here before anything is reserved for
        // it.
        if (itemBytes > 0 && n > left() / itemBytes) truncated();
        return n;
    }
    std::u16string text()
    {
        uint32_t n = count(2);
        std::u16string s(n, u'\0');
        for (uint32_t i = 0; i < n; ++i) s[i] = u16();
        return s;
    }
    std::vector<uint8_t> bytes()
    {
        uint32_t n = count(1);
        auto b = take(n);
        return {b.begin(), b.end()};
    }
    size_t left() const { return body_.size() - pos_; }

private:
    std::span<const uint8_t> take(size_t n)
    {
        if (n > left()) truncated();
        auto s = body_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const uint8_t> body_;
    size_t pos_ = 0;
};

void writePage(Writer& w, const PreparedPage& page)
{
    w.text(page.Chars);
    w.u32(static_cast<uint32_t>(page.Texts.size()));
    for (const PreparedText& t : page.Texts) {
        w.f32(t.Left), w.f32(t.Top), w.f32(t.Width), w.f32(t.Height);
        w.u32(t.Offset), w.u16(t.Length), w.u16(t.Font), w.u8(t.Flags);
    }
    w.u32(static_cast<uint32_t>(page.Lines.size()));
    for (const PreparedLine& l : page.Lines)
        w.f32(l.X1), w.f32(l.Y1), w.f32(l.X2), w.f32(l.Y2), w.f32(l.Width);
    w.u32(static_cast<uint32_t>(page.Pictures.size()));
    for (const PreparedPicture& p : page.Pictures) {
        w.f32(p.Left), w.f32(p.Top), w.f32(p.Width), w.f32(p.Height);
        w.u32(p.Picture), w.u8(p.Centered);
    }
}

// These sizes must match what writePage puts out. A text is four floats, a 32-bit offset, two
// 16-bit fields and a flag byte, 25 bytes in all.
constexpr size_t kTextBytes = 16 + 4 + 2 + 2 + 1;
constexpr size_t kLineBytes = 20;
constexpr size_t kPictureBytes = 16 + 4 + 1;
// The smallest page is an empty one: its four counts, each zero.
constexpr size_t kPageBytes = 4 * 4;

// The report's fonts and pictures must already be read, since the indexes on the page are checked
// against them.
PreparedPage readPage(Reader& r, const PreparedReport& report)
{
    PreparedPage page;
    page.Chars = r.text();
    uint32_t texts = r.count(kTextBytes);
    page.Texts.reserve(texts);
    for (uint32_t i = 0; i < texts; ++i) {
        PreparedText t{};
        t.Left = r.coordinate(), t.Top = r.coordinate();
        t.Width = r.coordinate(), t.Height = r.coordinate();
        t.Offset = r.u32(), t.Length = r.u16(), t.Font = r.u16(), t.Flags = r.u8();
        // The offset is tested first so that the subtraction cannot wrap. With 10 characters,
        // offset 8 and length 3 fail because only 2 remain.
        if (t.Offset > page.Chars.size() || t.Length > page.Chars.size() - t.Offset) damaged();
        if (t.Font >= report.Fonts.size()) damaged();
        page.Texts.push_back(t);
    }
    uint32_t lines = r.count(kLineBytes);
    page.Lines.reserve(lines);
    for (uint32_t i = 0; i < lines; ++i) {
        PreparedLine l{};
        l.X1 = r.coordinate(), l.Y1 = r.coordinate(), l.X2 = r.coordinate(), l.Y2 = r.coordinate();
        l.Width = r.coordinate();
        page.Lines.push_back(l);
    }
    uint32_t pictures = r.count(kPictureBytes);
    page.Pictures.reserve(pictures);
    for (uint32_t i = 0; i < pictures; ++i) {
        PreparedPicture p{};
        p.Left = r.coordinate(), p.Top = r.coordinate();
        p.Width = r.coordinate(), p.Height = r.coordinate();
        p.Picture = r.u32(), p.Centered = r.u8();
        if (p.Picture >= report.Pictures.size()) damaged();
        page.Pictures.push_back(p);
    }
    return page;
}

}  // namespace

std::vector<uint8_t> EncodeSavedReport(const PreparedReport& report)
{
    Writer body;
    body.f32(report.PageWidth), body.f32(report.PageHeight);
    body.text(report.Title);
    body.u32(static_cast<uint32_t>(report.Fonts.size()));
    for (const PreparedFont& f : report.Fonts)
        body.text(f.Family), body.f32(f.PixelHeight), body.u8(f.Style);
    body.u32(static_cast<uint32_t>(report.Pictures.size()));
    for (const auto& p : report.Pictures) body.bytes(p);
    body.u32(static_cast<uint32_t>(report.Pages.size()));
    for (const PreparedPage& page : report.Pages) writePage(body, page);

    return FrameSavedReportBody(body.out);
}

// The checksum covers the body alone, not the mark or the version.
std::vector<uint8_t> FrameSavedReportBody(std::span<const uint8_t> body)
{
    Writer file;
    file.out.assign(kMagic.begin(), kMagic.end());
    file.u16(kSavedReportVersion);
    file.out.insert(file.out.end(), body.begin(), body.end());
    file.u32(crc32(body));
    return std::move(file.out);
}

PreparedReport DecodeSavedReport(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        throw SavedReportError("El archivo no es un reporte preparado.");
    // Twelve bytes are the mark, the version and the checksum around an empty body. Without this
    // test the body length computed below could wrap.
    if (bytes.size() < kMagic.size() + 2 + 4) truncated();
    uint16_t version;
    std::memcpy(&version, bytes.data() + kMagic.size(), 2);
    // Tested before the checksum and the body, so a file of another version is reported as such
    // and not as damaged.
    if (version != kSavedReportVersion)
        throw SavedReportError("El reporte preparado es de la versión " + std::to_string(version) +
                               ", que este programa no lee.");
    auto body = bytes.subspan(kMagic.size() + 2, bytes.size() - kMagic.size() - 2 - 4);
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    if (crc32(body) != stored) damaged();

    Reader r(body);
    PreparedReport report;
    report.PageWidth = r.coordinate(), report.PageHeight = r.coordinate();
    if (report.PageWidth <= 0 || report.PageHeight <= 0) damaged();
    report.Title = r.text();
    // A font takes at least 9 bytes: an empty name's count, the height and the style.
    uint32_t fonts = r.count(4 + 4 + 1);
    // Texts refer to fonts by a 16-bit index.
    if (fonts > 0xFFFF) damaged();
    for (uint32_t i = 0; i < fonts; ++i) {
        PreparedFont f;
        f.Family = r.text();
        f.PixelHeight = r.coordinate();
        f.Style = r.u8();
        if (f.PixelHeight <= 0 || f.PixelHeight > 1000) damaged();
        report.Fonts.push_back(std::move(f));
    }
    // Each picture has at least its own 4-byte length.
    uint32_t pictures = r.count(4);
    for (uint32_t i = 0; i < pictures; ++i) report.Pictures.push_back(r.bytes());
    uint32_t pages = r.count(kPageBytes);
    report.Pages.reserve(pages);
    for (uint32_t i = 0; i < pages; ++i) report.Pages.push_back(readPage(r, report));
    // Bytes left over mean the body does not have the layout just read, even though its checksum
    // matched.
    if (r.left() != 0) damaged();
    return report;
}

}  // namespace reporting

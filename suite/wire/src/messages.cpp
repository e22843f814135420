/*
 * Turns requests and answers into framed bytes and back. Encoding a request visits the variant,
 * and the writeBody overload for the held type writes the fields in the order its read function
 * takes them, so the two must change together. decodeRequest picks the read function from the type
 * byte and requires the body to be used up. The answer decoders take a Reader and check neither
 * the type nor the end, which is left to their caller. Changed rows may come in several pieces,
 * each ending in a more flag.
 */
#include "wire/messages.h"

#include "wire/errors.h"
#include "wire/frame.h"

namespace wire {
namespace {

// There is no lower bound: codes below Int16 pass here, although a packet column with such a code
// is refused.
bool validFieldType(std::uint8_t code)
{
    return code <= static_cast<std::uint8_t>(FieldType::Bool);
}

// Works while Insert to Delete are contiguous codes; a kind added outside that span would be
// refused on reading.
bool validChangeKind(std::uint8_t code)
{
    return code >= static_cast<std::uint8_t>(ChangeKind::Insert) &&
           code <= static_cast<std::uint8_t>(ChangeKind::Delete);
}

void writeBody(Writer& out, const HelloRequest& r)
{
    out.u32(r.version);
    out.text(r.guid);
    out.text(r.programId);
}

void writeBody(Writer& out, const SignInRequest& r)
{
    out.text(r.user);
    out.text(r.password);
}

void writeBody(Writer& out, const OpenRequest& r)
{
    out.text(r.provider);
    out.text(r.commandText);
    out.u32(static_cast<std::uint32_t>(r.params.size()));
    for (const auto& p : r.params) {
        out.text(p.name);
        // The declared type travels apart from the value, which is read back without being told a
        // type.
        out.u8(static_cast<std::uint8_t>(p.type));
        out.value(p.value);
    }
}

// Same layout as a FrameStream piece: count, items, more flag. It can therefore be read with
// beginPiece and endPiece whichever side produced it.
void writeDeltaPiece(Writer& out, const std::vector<DeltaRow>& rows, bool more)
{
    out.u32(static_cast<std::uint32_t>(rows.size()));
    for (const auto& row : rows) writeDeltaRow(out, row);
    out.u8(more ? 1 : 0);
}

void writeBody(Writer& out, const ApplyRequest& r)
{
    out.text(r.provider);
    out.i32(r.maxErrors);
    writeDeltaPiece(out, r.rows, r.more);
}

// A continuation carries rows alone; provider and maxErrors were sent in the ApplyRequest that
// opened the sequence.
void writeBody(Writer& out, const ApplyPartRequest& r)
{
    writeDeltaPiece(out, r.rows, r.more);
}

void writeBody(Writer& out, const InvokeRequest& r)
{
    out.text(r.method);
    out.u32(static_cast<std::uint32_t>(r.args.size()));
    for (const auto& a : r.args) {
        out.u8(a.byRef ? 1 : 0);
        out.value(a.value);
    }
}

// Sign-out has no body, but std::visit needs an overload for every alternative of Request.
void writeBody(Writer&, const SignOutRequest&)
{}

MessageType typeOf(const Request& request)
{
    // Indexed by the variant's position, so the order must follow the alternatives of Request, not
    // the message codes. A new alternative needs its entry here, or the index runs past the table.
    static constexpr MessageType kTypes[] = {
        MessageType::Hello,  MessageType::SignIn,    MessageType::Open,   MessageType::Apply,
        MessageType::Invoke, MessageType::ApplyPart, MessageType::SignOut};
    return kTypes[request.index()];
}

// A value whose refusal names what it was for.
Value named(Reader& in, const std::string& what)
{
    try {
        return in.value();
    } catch (const ProtocolError& e) {
        throw ProtocolError(std::string(e.what()) + " (en " + what + ")");
    }
}

HelloRequest readHello(Reader& in)
{
    HelloRequest r;
    r.version = in.u32();
    r.guid = in.text();
    r.programId = in.text();
    return r;
}

SignInRequest readSignIn(Reader& in)
{
    SignInRequest r;
    r.user = in.text();
    r.password = in.text();
    return r;
}

OpenRequest readOpen(Reader& in)
{
    OpenRequest r;
    r.provider = in.text();
    r.commandText = in.text();
    // 6 is the smallest parameter: one byte of type, and the rest for an empty name and the
    // shortest value.
    const std::uint32_t n = in.count(6);
    r.params.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Param p;
        p.name = in.text();
        const std::uint8_t type = in.u8();
        if (!validFieldType(type))
            throw ProtocolError("Tipo de parámetro desconocido: " + std::to_string(type));
        p.type = static_cast<FieldType>(type);
        // A parameter without a name is reported by position counted from 1, so the second one, i
        // = 1, appears as "el parámetro 2".
        p.value = named(in, "el parámetro " + (p.name.empty() ? std::to_string(i + 1) : p.name));
        r.params.push_back(std::move(p));
    }
    return r;
}

// Rows, then the more flag; returns the flag.
bool readDeltaPiece(Reader& in, std::vector<DeltaRow>& out)
{
    // 5 is a row without fields: one byte of kind and the four-byte field count that
    // DeltaRowWriter writes.
    const std::uint32_t rows = beginPiece(in, 5);
    out.reserve(rows);
    for (std::uint32_t i = 0; i < rows; ++i) {
        DeltaRow row;
        const std::uint8_t kind = in.u8();
        if (!validChangeKind(kind))
            throw ProtocolError("Tipo de cambio desconocido: " + std::to_string(kind));
        row.kind = static_cast<ChangeKind>(kind);
        const std::uint32_t fields = in.count(7);
        row.fields.reserve(fields);
        for (std::uint32_t j = 0; j < fields; ++j) {
            DeltaField f;
            f.name = in.text();
            f.flags = in.u8();
            // Old before new, as DeltaRowWriter::field writes them. Both have the same encoding,
            // so a swap would go unnoticed and reverse the change.
            f.oldValue = named(in, "el campo " + f.name);
            f.newValue = named(in, "el campo " + f.name);
            row.fields.push_back(std::move(f));
        }
        out.push_back(std::move(row));
    }
    return endPiece(in);
}

ApplyRequest readApply(Reader& in)
{
    ApplyRequest r;
    r.provider = in.text();
    r.maxErrors = in.i32();
    r.more = readDeltaPiece(in, r.rows);
    return r;
}

ApplyPartRequest readApplyPart(Reader& in)
{
    ApplyPartRequest r;
    r.more = readDeltaPiece(in, r.rows);
    return r;
}

InvokeRequest readInvoke(Reader& in)
{
    InvokeRequest r;
    r.method = in.text();
    const std::uint32_t n = in.count(2);
    r.args.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Arg a;
        const std::uint8_t byRef = in.u8();
        // A byte other than 0 or 1 is refused rather than taken as true, as with the other flags
        // read here.
        if (byRef > 1) throw ProtocolError("Marca de argumento por referencia no válida");
        a.byRef = byRef == 1;
        a.value = in.value();
        r.args.push_back(std::move(a));
    }
    return r;
}

Request readRequest(MessageType type, Reader& in)
{
    switch (type) {
    case MessageType::Hello: return readHello(in);
    case MessageType::SignIn: return readSignIn(in);
    case MessageType::Open: return readOpen(in);
    case MessageType::Apply: return readApply(in);
    case MessageType::Invoke: return readInvoke(in);
    case MessageType::ApplyPart: return readApplyPart(in);
    case MessageType::SignOut: return SignOutRequest{};
    // The type comes straight from a cast byte, so unknown codes get here, and so do answer types
    // such as HelloOk, which are not requests.
    default: break;
    }
    throw ProtocolError("Tipo de mensaje desconocido: " + std::to_string(static_cast<int>(type)));
}

}  // namespace

MessageType messageType(std::string_view body)
{
    // Without this check body[0] would read past an empty view. decodeRequest also relies on it
    // before skipping the first byte. The returned code may be one that no enumerator has.
    if (body.empty()) throw ProtocolError("Trama vacía");
    return static_cast<MessageType>(static_cast<std::uint8_t>(body[0]));
}

// Writes a row field by field when the number of fields is not known beforehand. The count goes
// out as 0 and stays 0 in the buffer until end() patches it; a reader would then take the fields
// for the next row.
DeltaRowWriter::DeltaRowWriter(Writer& out, ChangeKind kind) : out_(out)
{
    out_.u8(static_cast<std::uint8_t>(kind));
    countOffset_ = out_.size();
    out_.u32(0);
}

void DeltaRowWriter::field(std::string_view name, std::uint8_t flags, const Value& oldValue,
                           const Value& newValue)
{
    out_.text(name);
    out_.u8(flags);
    out_.value(oldValue);
    out_.value(newValue);
    ++fields_;
}

void DeltaRowWriter::end()
{
    out_.patchU32(countOffset_, fields_);
}

// Goes through DeltaRowWriter so that rows held in memory and rows written piecemeal have one
// format.
void writeDeltaRow(Writer& out, const DeltaRow& row)
{
    DeltaRowWriter writer(out, row.kind);
    for (const auto& f : row.fields) writer.field(f.name, f.flags, f.oldValue, f.newValue);
    writer.end();
}

std::string encodeRequest(const Request& request)
{
    Writer out;
    beginFrame(out, typeOf(request));
    // The type byte from typeOf and the overload chosen here both come from the held alternative,
    // so they agree as long as kTypes is in order.
    std::visit([&](const auto& r) { writeBody(out, r); }, request);
    return finishFrame(std::move(out));
}

Request decodeRequest(std::string_view body)
{
    const MessageType type = messageType(body);
    Reader in(body.substr(1));
    Request request = readRequest(type, in);
    // Leftover bytes mean the sender used another layout, so the request is refused even though
    // its fields could be read.
    in.expectEnd();
    return request;
}

std::string encodeHelloAnswer(const HelloAnswer& answer)
{
    Writer out;
    beginFrame(out, MessageType::HelloOk);
    out.u32(answer.version);
    out.text(answer.programId);
    return finishFrame(std::move(out));
}

std::string encodeSignedOut()
{
    Writer out;
    // The type is the whole message: five bytes in all, a length of 1 and the type.
    beginFrame(out, MessageType::SignedOut);
    return finishFrame(std::move(out));
}

std::string encodeSession(const Session& session)
{
    Writer out;
    beginFrame(out, MessageType::SignInOk);
    out.text(session.userCode);
    out.text(session.userType);
    out.text(session.token);
    return finishFrame(std::move(out));
}

// Errors are written as row, kind and message, the order decodeApplyResult expects.
std::string encodeApplyResult(const ApplyResult& result)
{
    Writer out;
    beginFrame(out, MessageType::ApplyResult);
    out.u8(result.committed ? 1 : 0);
    out.u32(result.appliedRows);
    out.u32(static_cast<std::uint32_t>(result.errors.size()));
    for (const auto& e : result.errors) {
        out.u32(e.row);
        out.u8(static_cast<std::uint8_t>(e.kind));
        out.text(e.message);
    }
    return finishFrame(std::move(out));
}

std::string encodeInvokeAnswer(const InvokeAnswer& answer)
{
    Writer out;
    beginFrame(out, MessageType::InvokeResult);
    out.value(answer.result);
    out.u32(static_cast<std::uint32_t>(answer.args.size()));
    // The values go back without the byRef flag that each argument has in the request, so nothing
    // but their order tells which is which.
    for (const auto& a : answer.args) out.value(a);
    return finishFrame(std::move(out));
}

std::string encodeError(std::string_view message)
{
    Writer out;
    beginFrame(out, MessageType::Error);
    out.text(message);
    return finishFrame(std::move(out));
}

HelloAnswer decodeHelloAnswer(Reader& in)
{
    HelloAnswer a;
    a.version = in.u32();
    a.programId = in.text();
    return a;
}

Session decodeSession(Reader& in)
{
    Session s;
    s.userCode = in.text();
    s.userType = in.text();
    s.token = in.text();
    return s;
}

ApplyResult decodeApplyResult(Reader& in)
{
    ApplyResult r;
    const std::uint8_t committed = in.u8();
    if (committed > 1) throw ProtocolError("Marca de confirmación no válida");
    r.committed = committed == 1;
    r.appliedRows = in.u32();
    // 9 is the smallest error: four bytes of row, one of kind and four for an empty message.
    const std::uint32_t n = in.count(9);
    for (std::uint32_t i = 0; i < n; ++i) {
        ReconcileError e;
        e.row = in.u32();
        const std::uint8_t kind = in.u8();
        // Checked before the cast so that no unknown kind gets into the result. The bounds are
        // literals and must follow ReconcileKind if it grows.
        if (kind < 1 || kind > 3) throw ProtocolError("Tipo de error de conciliación desconocido");
        e.kind = static_cast<ReconcileKind>(kind);
        e.message = in.text();
        r.errors.push_back(std::move(e));
    }
    return r;
}

InvokeAnswer decodeInvokeAnswer(Reader& in)
{
    InvokeAnswer a;
    a.result = in.value();
    // Every value takes at least one byte, hence the 1.
    const std::uint32_t n = in.count(1);
    for (std::uint32_t i = 0; i < n; ++i) a.args.push_back(in.value());
    return a;
}

}  // namespace wire

#pragma once
// The requests and answers of the conversation (see protocol.h), and their encoding.

#include "wire/codec.h"
#include "wire/data_packet.h"
#include "wire/protocol.h"
#include "wire/value.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace wire {

// A command parameter: by name when name is set (":name" in the text, letter case ignored),
// else by position among the unnamed ones.
struct Param {
    std::string name;
    FieldType type = FieldType::Unknown;
    Value value;
    friend bool operator==(const Param&, const Param&) = default;
};

struct DeltaField {
    std::string name;
    std::uint8_t flags = ProviderFlags::Update | ProviderFlags::Where;
    Value oldValue;  // Empty on insert
    Value newValue;  // Empty: unchanged (modify) or not given (insert)
    friend bool operator==(const DeltaField&, const DeltaField&) = default;
};

struct DeltaRow {
    ChangeKind kind = ChangeKind::Insert;
    std::vector<DeltaField> fields;
    friend bool operator==(const DeltaRow&, const DeltaRow&) = default;
};

struct ReconcileError {
    std::uint32_t row = 0;  // index in the delta
    ReconcileKind kind = ReconcileKind::Refused;
    std::string message;
    friend bool operator==(const ReconcileError&, const ReconcileError&) = default;
};

struct ApplyResult {
    bool committed = false;         // false: nothing of the delta was kept
    std::uint32_t appliedRows = 0;  // rows kept (0 when not committed)
    std::vector<ReconcileError> errors;
    friend bool operator==(const ApplyResult&, const ApplyResult&) = default;
};

struct Arg {
    Value value;
    bool byRef = false;
    friend bool operator==(const Arg&, const Arg&) = default;
};

struct Session {
    std::string userCode;
    std::string userType;
    std::string token;
    friend bool operator==(const Session&, const Session&) = default;
};

struct HelloRequest {
    std::uint32_t version = kProtocolVersion;
    std::string guid;
    std::string programId;
    friend bool operator==(const HelloRequest&, const HelloRequest&) = default;
};
struct SignInRequest {
    std::string user;
    std::string password;
    friend bool operator==(const SignInRequest&, const SignInRequest&) = default;
};
struct OpenRequest {
    std::string provider;
    std::string commandText;
    std::vector<Param> params;
    friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};
struct ApplyRequest {
    std::string provider;
    std::int32_t maxErrors = 0;
    std::vector<DeltaRow> rows;
    bool more = false;  // ApplyPart frames follow with the rest of the rows
    friend bool operator==(const ApplyRequest&, const ApplyRequest&) = default;
};
struct ApplyPartRequest {
    std::vector<DeltaRow> rows;
    bool more = false;
    friend bool operator==(const ApplyPartRequest&, const ApplyPartRequest&) = default;
};
struct InvokeRequest {
    std::string method;
    std::vector<Arg> args;
    friend bool operator==(const InvokeRequest&, const InvokeRequest&) = default;
};
struct SignOutRequest {
    friend bool operator==(const SignOutRequest&, const SignOutRequest&) = default;
};

using Request = std::variant<HelloRequest, SignInRequest, OpenRequest, ApplyRequest, InvokeRequest,
                             ApplyPartRequest, SignOutRequest>;

struct HelloAnswer {
    std::uint32_t version = kProtocolVersion;
    std::string programId;
};
struct InvokeAnswer {
    Value result;
    std::vector<Value> args;
};

// Whole frames, length prefix included.
std::string encodeRequest(const Request& request);
// One delta row (layout in protocol.h), written field by field from whatever holds it.
class DeltaRowWriter {
public:
    DeltaRowWriter(Writer& out, ChangeKind kind);
    void field(std::string_view name, std::uint8_t flags, const Value& oldValue, const Value& newValue);
    void end();

private:
    Writer& out_;
    std::size_t countOffset_;
    std::uint32_t fields_ = 0;
};
void writeDeltaRow(Writer& out, const DeltaRow& row);
std::string encodeHelloAnswer(const HelloAnswer& answer);
std::string encodeSession(const Session& session);
std::string encodeApplyResult(const ApplyResult& result);
std::string encodeInvokeAnswer(const InvokeAnswer& answer);
std::string encodeError(std::string_view message);
std::string encodeSignedOut();

// Frame bodies (type byte first). Throw ProtocolError when malformed.
Request decodeRequest(std::string_view body);
MessageType messageType(std::string_view body);
HelloAnswer decodeHelloAnswer(Reader& in);
Session decodeSession(Reader& in);
ApplyResult decodeApplyResult(Reader& in);
InvokeAnswer decodeInvokeAnswer(Reader& in);

}  // namespace wire

// Conversions between the suite's values and the wire's, at the connection's edge.
#pragma once

#include "db/app_server.h"
#include "rtl/variant.h"
#include "wire/data_packet.h"
#include "wire/messages.h"

namespace tramec {

wire::Value ToWire(const Variant& value);
Variant FromWire(const wire::Value& value);
wire::FieldType ToWire(TFieldType type);
TFieldType FromWire(wire::FieldType type);
uint8_t ToWire(TProviderFlags flags);
TProviderFlags FromWire(uint8_t flags);
std::vector<wire::Param> ToWire(const TParams& params);
void WriteDeltaRow(wire::Writer& out, const TDeltaRow& row);
TApplyResult FromWire(const wire::ApplyResult& result);
// Builds the client dataset's packet straight from the cells as they are decoded.
class PacketBuilder : public wire::PacketSink {
public:
    void columns(const std::vector<wire::Column>& columns) override;
    void beginRow() override { packet_.BeginRow(); }
    void null() override
    {
        packet_.AddNull();
        ++column_;
    }
    void integer(std::int64_t v) override
    {
        packet_.AddInteger(v);
        ++column_;
    }
    void real(double v) override
    {
        packet_.AddFloat(v);
        ++column_;
    }
    void bytes(std::string_view v) override;
    void endRow() override;
    void end(const std::vector<wire::Column>& columns) override;
    TDataPacket Take() { return std::move(packet_); }

private:
    TDataPacket packet_;
    std::vector<bool> blob_;  // by column: bytes kept as they are, not text to convert
    size_t column_ = 0;
};

}  // namespace tramec

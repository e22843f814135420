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
std::vector<wire::DeltaRow> ToWire(const TDelta& delta);
TApplyResult FromWire(const wire::ApplyResult& result);
TDataPacket FromWire(const wire::DataPacket& packet);

}  // namespace tramec

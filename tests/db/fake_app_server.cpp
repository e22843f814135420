/*
 * Answers dataset requests from tables in memory, so tests need no real server. GetRecords sends a
 * whole table, and ApplyUpdates passes each row of a delta to applyRow unless the test has refused
 * it. Tests steer it through failNext and refuse, and read back what was sent from the members
 * that keep the last call.
 */
#include "fake_app_server.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <algorithm>

namespace {

// Names match without regard to case, and an unknown one raises the error a server would report.
int columnOf(const FakeAppServer::Table& table, const UnicodeString& name)
{
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (SameText(table.columns[i].Name, name)) return static_cast<int>(i);
    throw EServerError(u"Columna desconocida " + name);
}

// Compares only key fields, using their old values, so a change to the key itself still finds its
// row.
bool isKeyOf(const FakeAppServer::Table& table, const std::vector<Variant>& row,
             const TDeltaRow& change)
{
    for (const TDeltaField& f : change.Fields) {
        if (!f.ProviderFlags.Contains(pfInKey)) continue;
        if (!(row[static_cast<size_t>(columnOf(table, f.FieldName))] == f.OldValue)) return false;
    }
    return true;
}

}  // namespace

void FakeAppServer::failIfTold()
{
    if (!failNext) return;
    // Copied before the reset destroys it; resetting before the throw limits the failure to one
    // call.
    UnicodeString message = *failNext;
    failNext.reset();
    throw EServerError(message);
}

TDataPacket FakeAppServer::GetRecords(const UnicodeString& providerName,
                                      const UnicodeString& commandText, const TParams& params)
{
    // Comes first, so a call told to fail is neither counted nor recorded.
    failIfTold();
    ++getCalls;
    lastCommandText = commandText;
    lastParams.clear();
    for (const TParam& p : params) lastParams.push_back(p.Value());
    const Table& table = tables.at(providerName);
    TDataPacket packet(table.columns);
    // Command text and parameters are only recorded; they do not filter the rows.
    for (const auto& row : table.rows) {
        packet.BeginRow();
        for (const Variant& v : row) packet.AddVariant(v);
        packet.EndRow();
    }
    return packet;
}

void FakeAppServer::applyRow(Table& table, const TDeltaRow& change)
{
    if (change.UpdateKind == ukInsert) {
        // Columns that the change does not mention stay null.
        std::vector<Variant> row(table.columns.size(), Variant::Null());
        for (const TDeltaField& f : change.Fields)
            row[static_cast<size_t>(columnOf(table, f.FieldName))] = f.NewValue;
        table.rows.push_back(std::move(row));
        return;
    }
    auto found = std::find_if(table.rows.begin(), table.rows.end(),
                              [&](const auto& row) { return isKeyOf(table, row, change); });
    if (found == table.rows.end()) throw EServerError(u"El registro fue cambiado por otro usuario");
    if (change.UpdateKind == ukDelete) {
        table.rows.erase(found);
        return;
    }
    // An empty new value means the field was not changed, so the row keeps its own.
    for (const TDeltaField& f : change.Fields)
        if (!f.NewValue.IsEmpty())
            (*found)[static_cast<size_t>(columnOf(table, f.FieldName))] = f.NewValue;
}

TApplyResult FakeAppServer::ApplyUpdates(const UnicodeString& providerName, const TDeltaSource& source,
                                         int)
{
    failIfTold();
    lastDelta = ReadDelta(source);
    const TDelta& delta = lastDelta;
    Table& table = tables.at(providerName);
    TApplyResult result;
    for (size_t i = 0; i < delta.size(); ++i) {
        auto refused = refuse.find(static_cast<int>(i));
        if (refused != refuse.end()) {
            // The index is the row's position in the delta, which tells the client which change
            // was refused.
            result.Errors.push_back({static_cast<int>(i), rkRowChanged, refused->second});
            continue;
        }
        applyRow(table, delta[i]);
        ++result.AppliedCount;
    }
    // Refusals hold for one call only.
    refuse.clear();
    return result;
}

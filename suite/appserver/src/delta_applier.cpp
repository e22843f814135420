/*
 * Applies a client's delta, rows of inserts, modifications and deletions, to one table inside a
 * single transaction. Each row is resolved against the table's columns, checked against the rules,
 * and turned into one SQL statement with bound values, all under its own savepoint. A RowFailure
 * undoes that row and is recorded as a reconcile error, while a DbError leaves the run and ends
 * the whole delta. Run takes rows in one or more batches and commits in finish(), unless too many
 * errors have made it give up; apply() does it all in one call.
 */
#include "appserver/delta_applier.h"

#include "wire/errors.h"

#include <algorithm>
#include <strings.h>

namespace appserver {
namespace {

using wire::ProviderFlags::Key;
using wire::ProviderFlags::Update;
using wire::ProviderFlags::Where;

// A row that cannot be applied; it becomes a reconcile error.
struct RowFailure {
    wire::ReconcileKind kind;
    std::string message;
};

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

}  // namespace

DeltaApplier::DeltaApplier(Database& db, std::string table, Changes changes)
    : db_(db), table_(std::move(table)), changes_(changes)
{
    // Columns are read from the main schema, not from a session view of the same name. A missing
    // table returns no rows here, which is how it is detected below.
    sqlite3_stmt* s = db_.statement("SELECT name, type FROM pragma_table_info(?1, 'main')");
    StatementUse use(s);
    sqlite3_bind_text(s, 1, table_.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto declared = declaredType(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        // Fields and the name map keep pointers into columns_, so the vector must not grow or be
        // reordered once it is filled.
        columns_.push_back({name, declared ? declared->type : wire::FieldType::Unknown});
    }
    if (columns_.empty()) throw DbError("No existe la tabla " + table_);
}

DeltaApplier::Run::Run(DeltaApplier& applier, std::int32_t maxErrors, Rules rules)
    : applier_(applier), tx_(applier.db_), maxErrors_(maxErrors), rules_(std::move(rules))
{
    applier_.map_.clear();
}

void DeltaApplier::Run::rows(const std::vector<wire::DeltaRow>& rows)
{
    for (const auto& row : rows) {
        // Counted across batches, so an error's index is the row's position in the whole delta: if
        // the first batch has three rows, the second starts three further on.
        const std::uint32_t index = next_++;
        if (givenUp_) continue;
        try {
            // When applyRow throws, unwinding destroys the savepoint and undoes the row before the
            // handler runs. The row is counted only after its release succeeds.
            Savepoint savepoint(applier_.db_);
            applier_.applyRow(row, rules_);
            savepoint.release();
            ++result_.appliedRows;
        } catch (const RowFailure& failure) {
            result_.errors.push_back({index, failure.kind, failure.message});
            // A limit of 0 gives up at the first failure, 2 at the third, and a negative limit
            // never does. Giving up undoes the rows already applied as well, hence the count back
            // to 0.
            if (maxErrors_ >= 0 && result_.errors.size() > static_cast<std::size_t>(maxErrors_)) {
                tx_.rollback();
                result_.appliedRows = 0;
                givenUp_ = true;
            }
        }
    }
}

wire::ApplyResult DeltaApplier::Run::finish()
{
    // Failures within the limit do not prevent the commit: the good rows are kept and the errors
    // are reported beside them. The result is moved out, so finish() is to be called once.
    if (!givenUp_) {
        tx_.commit();
        result_.committed = true;
    }
    return std::move(result_);
}

wire::ApplyResult DeltaApplier::apply(const std::vector<wire::DeltaRow>& rows, std::int32_t maxErrors,
                                      const Rules& rules)
{
    Run run(*this, maxErrors, rules);
    run.rows(rows);
    return run.finish();
}

const DeltaApplier::TableColumn* DeltaApplier::column(const std::string& name) const
{
    for (const auto& c : columns_)
        if (strcasecmp(c.name.c_str(), name.c_str()) == 0) return &c;
    return nullptr;
}

// Remembers which column was found at each field position, so that rows with the same layout skip
// the search by name. The stored name must match exactly, otherwise the entry is looked up again
// and replaced; an unknown name is remembered as null.
const DeltaApplier::TableColumn* DeltaApplier::mapped(std::size_t position, const std::string& name)
{
    if (position < map_.size() && map_[position].first == name) return map_[position].second;
    if (position >= map_.size()) map_.resize(position + 1);
    map_[position] = {name, column(name)};
    return map_[position].second;
}

std::vector<DeltaApplier::Field> DeltaApplier::resolve(const wire::DeltaRow& row, const Rules& rules)
{
    std::vector<Field> fields;
    fields.reserve(row.fields.size());
    for (const auto& delta : row.fields) {
        // Each pass either adds one field or throws, so fields.size() is also the position of this
        // delta field.
        const TableColumn* column = mapped(fields.size(), delta.name);
        if (!column)
            throw RowFailure{wire::ReconcileKind::Refused,
                             "El campo " + delta.name + " no existe en la tabla " + table_};
        // Comparing columns instead of names catches a repeat that differs only in case, since
        // both spellings resolve to the same pointer.
        for (const auto& f : fields)
            if (f.column == column)
                throw RowFailure{wire::ReconcileKind::Refused,
                                 "El campo " + column->name + " viene repetido"};
        // When the rules supply flags, they replace the ones the client sent, so the client cannot
        // choose what counts as key or as updatable.
        fields.push_back({column, &delta, rules.flags ? rules.flags(column->name) : delta.flags});
    }
    // In the table's order, whatever the client's: equal changes then build equal SQL texts
    // and share one prepared statement.
    std::sort(fields.begin(), fields.end(),
              [](const Field& a, const Field& b) { return a.column < b.column; });
    return fields;
}

void DeltaApplier::applyRow(const wire::DeltaRow& row, const Rules& rules)
{
    if (changes_ == Changes::InsertsOnly && row.kind != wire::ChangeKind::Insert)
        throw RowFailure{wire::ReconcileKind::Refused,
                         "La tabla " + table_ + " solo admite registros nuevos"};
    const auto fields = resolve(row, rules);
    // A copy per row, because checkRules may add stamps that belong to this row alone.
    std::vector<Stamp> stamps = rules.stamps;
    checkRules(row, fields, rules, stamps);
    switch (row.kind) {
    case wire::ChangeKind::Insert: return insert(fields, stamps);
    case wire::ChangeKind::Modify: return modify(fields, rules);
    case wire::ChangeKind::Delete: return remove(fields, rules);
    }
}

namespace {

// "[COD_EMPR=1, FEC_PROC=2024-01-31 00:00:00, ...]": the key values that name the record.
template <typename FieldList>
std::string recordName(const FieldList& fields, bool newKey)
{
    std::string out = "[";
    for (const auto& f : fields) {
        if (!(f.flags & Key)) continue;
        // A key changed from 1 to 2 is shown as 2 with newKey and as 1 without it; with no new
        // value, the old one is used in both cases.
        const wire::Value& v = newKey && !f.delta->newValue.isEmpty() ? f.delta->newValue
                                                                      : f.delta->oldValue;
        if (out.size() > 1) out += ", ";
        out += f.column->name + "=" + (v.isMissing() ? std::string("NULL") : v.asText());
    }
    return out + "]";
}

bool sameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// Guards modify and remove: a true result means whereClause will produce at least one condition,
// without which the statement would touch the whole table. With flags from the rules, all key
// columns of the table must come with an old value, since half of a two-column key could match
// several records. With the client's flags, one key field is enough.
bool DeltaApplier::hasKey(const std::vector<Field>& fields, const Rules& rules) const
{
    const auto given = [&](const TableColumn& column) {
        for (const auto& f : fields)
            if (f.column == &column && !f.delta->oldValue.isEmpty()) return true;
        return false;
    };
    if (rules.flags) {
        bool any = false;
        for (const auto& column : columns_) {
            if (!(rules.flags(column.name) & Key)) continue;
            if (!given(column)) return false;
            any = true;
        }
        return any;
    }
    for (const auto& f : fields)
        if ((f.flags & Key) && !f.delta->oldValue.isEmpty()) return true;
    return false;
}

void DeltaApplier::checkCompany(const std::vector<Field>& fields, const Rules& rules, bool newKey) const
{
    // A name the table lacks gives null, which no resolved field equals, so the row ends up
    // refused as having no company.
    const TableColumn* company = column(rules.companyColumn);
    const auto refuse = [&](const std::string& shown) {
        throw RowFailure{wire::ReconcileKind::Refused, "El registro " + recordName(fields, newKey) +
                                                           " es de la empresa " + shown +
                                                           ", a la que el usuario no tiene acceso"};
    };
    const auto check = [&](const wire::Value& v) {
        if (v.isMissing()) refuse("(vacía)");
        try {
            if (!rules.allowsCompany(v.asInteger())) refuse(v.asText());
        } catch (const wire::ConversionError&) {
            refuse(v.asText());
        }
    };
    bool seen = false;
    for (const auto& f : fields) {
        if (f.column != company) continue;
        seen = true;
        // A modification needs access to both sides: moving a record from company 1 to 2 checks 1
        // and then 2. An insert checks only the new value, even when it is empty, and a deletion
        // without a new value only the old one.
        if (!newKey) check(f.delta->oldValue);
        if (newKey || !f.delta->newValue.isEmpty()) check(f.delta->newValue);
    }
    if (!seen) refuse("(vacía)");
}

void DeltaApplier::checkRules(const wire::DeltaRow& row, const std::vector<Field>& fields,
                              const Rules& rules, std::vector<Stamp>& stamps) const
{
    const bool inserted = row.kind == wire::ChangeKind::Insert;
    if (!rules.companyColumn.empty()) checkCompany(fields, rules, inserted);
    for (const auto& required : rules.required) {
        const TableColumn* c = column(required.column);
        const wire::DeltaField* given = nullptr;
        for (const auto& f : fields)
            if (f.column == c && !f.delta->newValue.isEmpty()) given = f.delta;
        // With a required text of "S", an insert that omits the column gets "S" as a stamp, one
        // that sends "s" passes, and one that sends "N" is refused. A modification that omits the
        // column is let through, as it does not write it.
        if (!given) {
            if (inserted) stamps.push_back({required.column, wire::Value(required.text)});
            continue;
        }
        const bool matches = !given->newValue.isArray() &&
                             given->newValue.type() != wire::ValueType::Blob &&
                             sameText(given->newValue.asText(), required.text);
        if (!matches)
            throw RowFailure{wire::ReconcileKind::Refused,
                             "El registro " + recordName(fields, inserted) + " debe llevar " +
                                 required.column + " = " + required.text};
    }
}

int DeltaApplier::run(sqlite3_stmt* s, const std::vector<Field>& fields, bool newKey)
{
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return sqlite3_changes(db_.handle());
    // Copied at once, because SQLite may overwrite the message on its next call.
    const std::string detail = sqlite3_errmsg(db_.handle());
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw RowFailure{wire::ReconcileKind::DuplicateKey,
                         "Ya existe un registro con la llave " + recordName(fields, newKey)};
    // Extended codes keep the primary code in the low byte: a NOT NULL failure is 1299, and 1299 &
    // 0xFF is 19, SQLITE_CONSTRAINT. The two key violations are tested earlier because this mask
    // would match them too.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        throw RowFailure{wire::ReconcileKind::Refused,
                         "El registro " + recordName(fields, newKey) +
                             " no cumple las reglas de la tabla: " + detail};
    throw DbError("Error al aplicar los cambios: " + detail, rc);
}

namespace {

// Holds pointers, not copies: the delta row, the stamps and the columns must stay alive and
// unmoved until the statement has run.
struct Binding {
    const wire::Value* value;
    wire::FieldType type;
    const std::string* column;
};

void bindAll(sqlite3_stmt* s, const std::vector<Binding>& bindings)
{
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        try {
            // SQLite numbers parameters from 1, and the markers are unnumbered, so bindings must
            // be in the order in which the markers appear in the text.
            bindValue(s, static_cast<int>(i + 1), *bindings[i].value, bindings[i].type);
        } catch (const wire::ConversionError& e) {
            throw RowFailure{wire::ReconcileKind::Refused,
                             "Valor no válido en el campo " + *bindings[i].column + ": " + e.what()};
        }
    }
}

// The WHERE clause of the where-all mode: key fields and "where" fields by their old
// values; IS so that a null old value finds a null stored one.
template <typename FieldList>
std::string whereClause(const FieldList& fields, std::vector<Binding>& bindings)
{
    std::string clause;
    for (const auto& f : fields) {
        if (!(f.flags & (Key | Where)) || f.delta->oldValue.isEmpty()) continue;
        clause += (clause.empty() ? " WHERE " : " AND ") + quoted(f.column->name) + " IS ?";
        bindings.push_back({&f.delta->oldValue, f.column->type, &f.column->name});
    }
    return clause;
}

// Exactly one stored row must have matched: none means someone else got there first.
template <typename FieldList>
void expectOneRow(int changed, const FieldList& fields)
{
    if (changed == 0)
        throw RowFailure{wire::ReconcileKind::RowChanged,
                         "El registro " + recordName(fields, false) +
                             " fue modificado o borrado por otro usuario"};
    // The extra rows have been changed by now; throwing makes the row's savepoint undo them.
    if (changed > 1)
        throw RowFailure{wire::ReconcileKind::Refused,
                         "La llave " + recordName(fields, false) + " corresponde a varios registros"};
}

}  // namespace

void DeltaApplier::insert(const std::vector<Field>& fields, const std::vector<Stamp>& stamps)
{
    std::string names, marks;
    std::vector<Binding> bindings;
    auto add = [&](const TableColumn& column, const wire::Value& value) {
        names += (bindings.empty() ? "" : ", ") + quoted(column.name);
        marks += bindings.empty() ? "?" : ", ?";
        bindings.push_back({&value, column.type, &column.name});
    };
    // A stamp wins over the client's value for the same column, which is skipped so the column is
    // not named twice in the INSERT.
    auto stamped = [&](const TableColumn* column) {
        for (const auto& stamp : stamps)
            if (this->column(stamp.column) == column) return true;
        return false;
    };
    for (const auto& f : fields) {
        if (!(f.flags & Update) || f.delta->newValue.isEmpty() || stamped(f.column)) continue;
        add(*f.column, f.delta->newValue);
    }
    for (const auto& stamp : stamps) {
        const TableColumn* c = column(stamp.column);
        // Stamps come from the rules, not from the client, so an unknown column here stops the
        // delta instead of being reported against the row.
        if (!c) throw DbError("No existe el campo " + stamp.column + " en la tabla " + table_);
        add(*c, stamp.value);
    }
    if (bindings.empty())
        throw RowFailure{wire::ReconcileKind::Refused, "El registro nuevo no trae valores"};
    sqlite3_stmt* s = db_.statement("INSERT INTO main." + quoted(table_) + " (" + names + ") VALUES (" +
                                    marks + ")");
    StatementUse use(s);
    bindAll(s, bindings);
    run(s, fields, true);
}

void DeltaApplier::modify(const std::vector<Field>& fields, const Rules& rules)
{
    if (!hasKey(fields, rules))
        throw RowFailure{wire::ReconcileKind::Refused, "El registro modificado no trae su llave"};
    std::string sets;
    std::vector<Binding> bindings;
    for (const auto& f : fields) {
        if (!(f.flags & Update) || f.delta->newValue.isEmpty()) continue;
        sets += (bindings.empty() ? " SET " : ", ") + quoted(f.column->name) + " = ?";
        bindings.push_back({&f.delta->newValue, f.column->type, &f.column->name});
    }
    // This counts as an applied row, and no check is made that the record still exists.
    if (bindings.empty()) return;  // nothing changed
    // Must follow the SET loop: its old values are appended after the new ones, matching the order
    // of the markers.
    const std::string where = whereClause(fields, bindings);
    sqlite3_stmt* s = db_.statement("UPDATE main." + quoted(table_) + sets + where);
    StatementUse use(s);
    bindAll(s, bindings);
    // A duplicate concerns the key being written, so run() names the new one; a record not found
    // is named by its old key.
    expectOneRow(run(s, fields, true), fields);
}

void DeltaApplier::remove(const std::vector<Field>& fields, const Rules& rules)
{
    if (!hasKey(fields, rules))
        throw RowFailure{wire::ReconcileKind::Refused, "El registro borrado no trae su llave"};
    std::vector<Binding> bindings;
    // Besides the key, old values of fields flagged Where must still match, so a record altered in
    // one of them since the client read it is reported as changed and not deleted.
    const std::string where = whereClause(fields, bindings);
    sqlite3_stmt* s = db_.statement("DELETE FROM main." + quoted(table_) + where);
    StatementUse use(s);
    bindAll(s, bindings);
    expectOneRow(run(s, fields, false), fields);
}

}  // namespace appserver

#pragma once
// Applies a client's delta to one table, finding each stored row by its key fields and the
// old values of its "where" fields.

#include "appserver/database.h"
#include "appserver/field_types.h"
#include "appserver/query_runner.h"
#include "wire/messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace appserver {

class DeltaApplier {
public:
    enum class Changes { All, InsertsOnly };

    // A column the server fills on every inserted row, whatever the client sent for it.
    struct Stamp {
        std::string column;
        wire::Value value;
    };

    // A column whose value, when a row gives one, must be this text (letter case ignored);
    // an inserted row that gives none gets it.
    struct Required {
        std::string column;
        std::string text;
    };

    // What the server decides about every row, whatever the client says.
    struct Rules {
        ColumnFlags flags;          // set: these flags in place of the client's, and every key field's
                                    // old value is needed to change or delete a row
        std::string companyColumn;  // set: its old and new values must be allowed companies
        std::function<bool(std::int64_t)> allowsCompany;
        std::vector<Stamp> stamps;  // filled on every inserted row
        std::vector<Required> required;
    };

    // Reads the table's real columns; only those may appear in a delta. InsertsOnly refuses
    // every changed or deleted row.
    DeltaApplier(Database& db, std::string table, Changes changes = Changes::All);

    // One delta, whose rows may come in several batches: one transaction for the whole delta
    // (begun here, rolled back unless finish() commits it); each row in a savepoint of its
    // own. maxErrors 0: all or nothing; negative: no limit; n: rolled back once more than n
    // rows have failed, and the rows after that are only counted.
    class Run {
    public:
        Run(DeltaApplier& applier, std::int32_t maxErrors, Rules rules);
        void rows(const std::vector<wire::DeltaRow>& rows);
        wire::ApplyResult finish();

    private:
        DeltaApplier& applier_;
        Transaction tx_;
        std::int32_t maxErrors_;
        Rules rules_;
        wire::ApplyResult result_;
        std::uint32_t next_ = 0;  // index of the next row in the whole delta
        bool givenUp_ = false;
    };

    wire::ApplyResult apply(const std::vector<wire::DeltaRow>& rows, std::int32_t maxErrors,
                            const Rules& rules = {});

private:
    struct TableColumn {
        std::string name;
        wire::FieldType type;
    };
    struct Field {
        const TableColumn* column;
        const wire::DeltaField* delta;
        std::uint8_t flags;
    };

    void applyRow(const wire::DeltaRow& row, const Rules& rules);
    std::vector<Field> resolve(const wire::DeltaRow& row, const Rules& rules);
    // Refuses the row when it breaks a rule; adds to stamps what an inserted row left out.
    void checkRules(const wire::DeltaRow& row, const std::vector<Field>& fields, const Rules& rules,
                    std::vector<Stamp>& stamps) const;
    void checkCompany(const std::vector<Field>& fields, const Rules& rules, bool newKey) const;
    const TableColumn* column(const std::string& name) const;
    // The column of the field at this position of a row: the rows of one delta name their
    // fields alike, so each name is looked up once per apply.
    const TableColumn* mapped(std::size_t position, const std::string& name);
    void insert(const std::vector<Field>& fields, const std::vector<Stamp>& stamps);
    void modify(const std::vector<Field>& fields, const Rules& rules);
    void remove(const std::vector<Field>& fields, const Rules& rules);
    // Every key field's old value, by the server's flags; any key field without them.
    bool hasKey(const std::vector<Field>& fields, const Rules& rules) const;
    // Runs a write and returns the rows it changed; constraint failures become row failures.
    int run(sqlite3_stmt* s, const std::vector<Field>& fields, bool newKey);

    Database& db_;
    std::string table_;
    Changes changes_;
    std::vector<TableColumn> columns_;
    std::vector<std::pair<std::string, const TableColumn*>> map_;
};

}  // namespace appserver

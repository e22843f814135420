#pragma once
// Applies a client's delta to one table, finding each stored row by its key fields and the
// old values of its "where" fields.

#include "appserver/database.h"
#include "appserver/field_types.h"
#include "wire/messages.h"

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

  // Reads the table's real columns; only those may appear in a delta. InsertsOnly refuses
  // every changed or deleted row.
  DeltaApplier(Database& db, std::string table, Changes changes = Changes::All);

  // One delta, whose rows may come in several batches: one transaction for the whole delta
  // (begun here, rolled back unless finish() commits it); each row in a savepoint of its
  // own. maxErrors 0: all or nothing; negative: no limit; n: rolled back once more than n
  // rows have failed, and the rows after that are only counted.
  class Run {
   public:
    Run(DeltaApplier& applier, std::int32_t maxErrors, std::vector<Stamp> stamps);
    void rows(const std::vector<wire::DeltaRow>& rows);
    wire::ApplyResult finish();

   private:
    DeltaApplier& applier_;
    Transaction tx_;
    std::int32_t maxErrors_;
    std::vector<Stamp> stamps_;
    wire::ApplyResult result_;
    std::uint32_t next_ = 0;  // index of the next row in the whole delta
    bool givenUp_ = false;
  };

  wire::ApplyResult apply(const std::vector<wire::DeltaRow>& rows, std::int32_t maxErrors,
                          const std::vector<Stamp>& stamps = {});

 private:
  struct TableColumn {
    std::string name;
    wire::FieldType type;
  };
  struct Field {
    const TableColumn* column;
    const wire::DeltaField* delta;
  };

  void applyRow(const wire::DeltaRow& row, const std::vector<Stamp>& stamps);
  std::vector<Field> resolve(const wire::DeltaRow& row);
  const TableColumn* column(const std::string& name) const;
  // The column of the field at this position of a row: the rows of one delta name their
  // fields alike, so each name is looked up once per apply.
  const TableColumn* mapped(std::size_t position, const std::string& name);
  void insert(const std::vector<Field>& fields, const std::vector<Stamp>& stamps);
  void modify(const std::vector<Field>& fields);
  void remove(const std::vector<Field>& fields);
  // Runs a write and returns the rows it changed; constraint failures become row failures.
  int run(sqlite3_stmt* s, const std::vector<Field>& fields, bool newKey);

  Database& db_;
  std::string table_;
  Changes changes_;
  std::vector<TableColumn> columns_;
  std::vector<std::pair<std::string, const TableColumn*>> map_;
};

}  // namespace appserver

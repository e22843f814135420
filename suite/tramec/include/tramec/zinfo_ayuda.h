// TZInfoAyuda: the information-help links. Each wired label leads to a related program of
// the suite: a mouse-down on it asks the application to open that program with the label's
// key pairs, "COLUMN=value", the program's key column taking the current record's value of
// the matching field.
#pragma once

#include "db/data_source.h"
#include "rtl/variant.h"
#include "vcl/stdctrls.h"

#include <map>
#include <vector>

class TZInfoAyuda : public TComponent {
public:
    explicit TZInfoAyuda(TComponent* owner);
    ~TZInfoAyuda() override;

    // Label i gets element i of the array (bounds 0..n-1) as its program; a label past the
    // end, or with an empty path, has none and does nothing on a mouse-down.
    void AsignarEventosMouseDown(const std::vector<TLabel*>& labels, const Variant& paths);
    // The program's key columns and this record's key fields, semicolon-separated names
    // matching by position. The pair given last for a label counts.
    void CrearLlavesInformacion(const UnicodeString& programKeys, const UnicodeString& recordKeys,
                                TLabel* label);

    // The record whose values are read; without one, the owner's data source "dtsFrm".
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);

    // What a left mouse-down on the label opens: its path (empty for none) and the pairs
    // built from the current record now.
    UnicodeString Path(const TLabel* label) const;
    std::vector<UnicodeString> Argumentos(const TLabel* label) const;
    void Abrir(const TLabel* label);

private:
    // A label's link; one whose label was freed is left over until the address is met again.
    struct Link {
        TComponentRef<TLabel> label;
        UnicodeString path;
        std::vector<UnicodeString> programKeys;
        std::vector<UnicodeString> recordKeys;
    };
    void watch(TLabel* label);
    const Link* linkOf(const TLabel* label) const;
    TDataSet* record() const;

    TComponentRef<TDataSource> source_;
    std::map<const TLabel*, Link> links_;
};

// TDtmGnLibre: the suite's shared data module.
#pragma once

#include "rtl/variant.h"
#include "tramec/sclient_dataset.h"
#include "vcl/forms.h"

#include <initializer_list>
#include <vector>

class TDtmGnLibre : public TDataModule {
public:
    explicit TDtmGnLibre(TComponent* owner);

    // Closes the dataset, gives the one to three values to its parameters by position (the
    // first value to the first parameter) and opens it again: afterwards it is open on the
    // matching rows, the first of them current, or open and empty. Errors reach the caller.
    void ReConsultar(SClientDataSet& dataSet, std::initializer_list<Variant> values);
    void ReConsultar(SClientDataSet& dataSet, const std::vector<Variant>& values);

private:
    void reopenWith(SClientDataSet& dataSet, const Variant* values, size_t count);
};

// The one instance, created and freed by the module that uses it.
extern TDtmGnLibre* DtmGnLibre;

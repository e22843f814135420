/*
 * Reopens a dataset with new parameter values. Both ReConsultar overloads pass a pointer and a
 * count to reopenWith(), so the same checks serve a braced list and a vector.
 */
#include "basilon/dtm_gn_libre.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

constexpr size_t kMaxValues = 3;

}  // namespace

TDtmGnLibre::TDtmGnLibre(TComponent* owner) : TDataModule(owner)
{
    SetName(u"DtmGnLibre");
}

void TDtmGnLibre::ReConsultar(SClientDataSet& dataSet, std::initializer_list<Variant> values)
{
    reopenWith(dataSet, values.begin(), values.size());
}

void TDtmGnLibre::ReConsultar(SClientDataSet& dataSet, const std::vector<Variant>& values)
{
    reopenWith(dataSet, values.data(), values.size());
}

void TDtmGnLibre::reopenWith(SClientDataSet& dataSet, const Variant* values, size_t count)
{
    // Checked before closing, so that a wrong call leaves the dataset as it was.
    if (count == 0 || count > kMaxValues)
        throw EDatabaseError(u"ReConsultar recibe de uno a tres valores y recibió " +
                             IntToStr(static_cast<int64_t>(count)) + u" para " + dataSet.Name());
    // Fewer values than parameters are accepted: with two values for three parameters, the first
    // two are set and the third is not touched here.
    if (count > static_cast<size_t>(dataSet.Params.Count()))
        throw EDatabaseError(u"ReConsultar recibió " + IntToStr(static_cast<int64_t>(count)) +
                             u" valores y " + dataSet.Name() + u" tiene " +
                             IntToStr(dataSet.Params.Count()) + u" parámetros");
    dataSet.Close();
    for (size_t i = 0; i < count; ++i) dataSet.Params[static_cast<int>(i)].SetValue(values[i]);
    // An error here reaches the caller with the old rows already closed and the new values in
    // place.
    dataSet.Open();
}

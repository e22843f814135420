/*
 * Turns form labels into links that open another program of the application, passing it values
 * from the current record. watch() registers a label and hooks its mouse-down; the path and the
 * key names are filled in by two separate calls, in either order. A left click looks up the
 * label's path, builds name=value arguments from the active dataset and hands both to the
 * application's program opener.
 */
#include "tramec/zinfo_ayuda.h"

#include "rtl/sysutils.h"
#include "vcl/application.h"

#include <algorithm>

namespace {

std::vector<UnicodeString> splitNames(std::u16string_view text)
{
    std::vector<UnicodeString> names;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator counts as the end of the text, and the last step moves start beyond
        // it to stop the loop. The text A; ;B gives A and B, blank pieces being dropped.
        size_t end = std::min(text.find(u';', start), text.size());
        if (UnicodeString name = Trim(text.substr(start, end - start)); !name.empty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

constexpr char16_t kLinkHint[] = u"Clic para abrir el programa relacionado";

// A label that opens a program looks like a link: the hand and a hint saying so.
void showAsLink(TLabel& label, bool link)
{
    label.SetCursor(link ? crHandPoint : crDefault);
    if (link && label.Hint().empty()) label.SetHint(kLinkHint);
    // Only the hint set here is removed; one the form gave the label stays.
    if (!link && label.Hint() == kLinkHint) label.SetHint({});
}

UnicodeString pathAt(const Variant& paths, int position)
{
    if (!paths.IsArray()) return {};
    // Positions count from 0 whatever the array's low bound: with bounds 1 to 3, position 0 reads
    // element 1 and position 3 is past the end.
    const int index = paths.LowBound() + position;
    if (index > paths.HighBound()) return {};
    return Trim(paths[index].AsString());
}

}  // namespace

TZInfoAyuda::TZInfoAyuda(TComponent* owner) : TComponent(owner)
{}

TZInfoAyuda::~TZInfoAyuda()
{
    // The labels outlive this component on their form: they must not call back into it.
    for (auto& [key, link] : links_) {
        if (!link.label) continue;
        link.label->OnMouseDown = nullptr;
        showAsLink(*link.label, false);
    }
}

void TZInfoAyuda::SetDataSource(TDataSource* source)
{
    source_ = source;
}

void TZInfoAyuda::watch(TLabel* label)
{
    // A label already watched keeps its entry, so setting paths does not lose the keys set
    // earlier, nor the reverse.
    if (linkOf(label)) return;
    links_.erase(label);  // what a freed label at this address left
    links_[label].label = label;
    label->OnMouseDown = [this](TComponent* sender, TMouseButton button, TShiftState, int, int) {
        if (button == TMouseButton::mbLeft) Abrir(static_cast<TLabel*>(sender));
    };
}

void TZInfoAyuda::AsignarEventosMouseDown(const std::vector<TLabel*>& labels, const Variant& paths)
{
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i]) continue;
        watch(labels[i]);
        links_[labels[i]].path = pathAt(paths, static_cast<int>(i));
        showAsLink(*labels[i], !links_[labels[i]].path.empty());
    }
}

void TZInfoAyuda::CrearLlavesInformacion(const UnicodeString& programKeys,
                                         const UnicodeString& recordKeys, TLabel* label)
{
    if (!label) return;
    watch(label);
    Link& link = links_[label];
    link.programKeys = splitNames(programKeys);
    link.recordKeys = splitNames(recordKeys);
}

const TZInfoAyuda::Link* TZInfoAyuda::linkOf(const TLabel* label) const
{
    auto found = links_.find(label);
    return found != links_.end() && found->second.label ? &found->second : nullptr;
}

UnicodeString TZInfoAyuda::Path(const TLabel* label) const
{
    const Link* link = linkOf(label);
    return link ? link->path : UnicodeString();
}

TDataSet* TZInfoAyuda::record() const
{
    TDataSource* source = source_;
    if (!source && Owner()) source = FindComponentAs<TDataSource>(*Owner(), u"dtsFrm");
    TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

std::vector<UnicodeString> TZInfoAyuda::Argumentos(const TLabel* label) const
{
    const Link* found = linkOf(label);
    TDataSet* ds = record();
    if (!found || !ds) return {};
    const Link& link = *found;
    // Names pair by position and the longer list's surplus is ignored: keys EMP;DEP with the
    // single field COD_EMPR give one argument, such as EMP=12.
    const size_t pairs = std::min(link.programKeys.size(), link.recordKeys.size());
    std::vector<UnicodeString> args;
    for (size_t i = 0; i < pairs; ++i)
        args.push_back(link.programKeys[i] + u"=" +
                       Trim(ds->FieldByName(link.recordKeys[i]).AsString()));
    return args;
}

void TZInfoAyuda::Abrir(const TLabel* label)
{
    const UnicodeString path = Path(label);
    if (path.empty() || !Application) return;
    // With no active dataset the argument list is empty, and the program opens all the same.
    Application->Programs().Open(path, Argumentos(label));
}

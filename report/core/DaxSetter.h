// Report core: the one shape of a property setter that reacts only to a real change.
#pragma once

// Defines Class::SetName(Type v): when v differs from field it is stored there and
// onChange runs (a repaint request, a "given" flag); an equal value changes nothing.
#define MW_DEFINE_SETTER(Class, Name, Type, field, onChange) \
    void Class::Set##Name(Type v)                             \
    {                                                         \
        if (field == v) return;                               \
        field = v;                                            \
        onChange;                                             \
    }

#include "kiln/base/DataVisitor.h"

#include "kiln/base/__Array.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/base/__String.h"

namespace kiln {

void DataVisitor::visit(const __Array* array)
{
    visitObject(array);
}

void DataVisitor::visit(const __Dictionary* dictionary)
{
    visitObject(dictionary);
}

void DataVisitor::visit(const __String* string)
{
    visitObject(string);
}

} // namespace kiln

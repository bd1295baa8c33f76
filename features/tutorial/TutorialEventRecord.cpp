#include "features/tutorial/TutorialEventRecord.h"

#include "ostrel/util/AttrValue.h"

void TutorialEventRecord::parse(const ostrel::AttrDictionary& dictionary)
{
    for (const auto& [key, value] : dictionary) {
        if (key == "event") {
            event = value->asValue().toString();
        } else if (key == "param") {
            for (const auto& [paramKey, paramValue] : value->asDictionary())
                param.set(paramKey, ostrel::Attr::clone(*paramValue));
        }
    }
}

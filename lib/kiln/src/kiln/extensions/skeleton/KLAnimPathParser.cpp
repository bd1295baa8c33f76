#include "kiln/extensions/skeleton/KLAnimPathParser.h"

#include "kiln/base/__Array.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/extensions/skeleton/KLAnimInfo.h"
#include "kiln/extensions/skeleton/KLBinaryAnimParser.h"
#include "kiln/extensions/skeleton/KLPathInfo.h"

namespace kiln::extension::skeleton {

KLAnimPathParser* KLAnimPathParser::create(KLBinaryAnimParser* animationParser)
{
    return createAutoreleased(
        new KLAnimPathParser(), [animationParser](KLAnimPathParser* p) { return p->init(animationParser); });
}

KLAnimPathParser::~KLAnimPathParser()
{
    if (_paths)
        _paths->release();
    if (_pathList)
        _pathList->release();
    if (_animationParser)
        _animationParser->release();
}

bool KLAnimPathParser::init(KLBinaryAnimParser* animationParser)
{
    if (!animationParser)
        return false;
    if (!_paths)
        _paths = new __Dictionary();
    if (!_pathList) {
        _pathList = new __Array();
        if (!_pathList->init())
            return false;
    }
    animationParser->retain();
    if (_animationParser)
        _animationParser->release();
    _animationParser = animationParser;
    return true;
}

bool KLAnimPathParser::parse(KLFileStream& stream)
{
    if (!_animationParser || !_paths)
        return false;
    const bool ok = _animationParser->parse(stream);
    __Array* animations = _animationParser->getAnimations();
    for (size_t i = 0; animations && i < animations->count(); ++i) {
        auto* anim = dynamic_cast<KLAnimInfo*>(animations->getObjectAtIndex(i));
        if (!anim)
            break;
        for (const KLAnimPart* track : anim->tracks) {
            auto* path = new KLPathInfo();
            if (path->initWithTrack(track)) {
                _pathList->addObject(path);
                _paths->setObject(path, path->getName());
            }
            path->release();
        }
    }
    _animationParser->removeAllAnimations();
    return ok;
}

KLPathInfo* KLAnimPathParser::getPath(const std::string& name)
{
    return _paths ? dynamic_cast<KLPathInfo*>(_paths->objectForKey(name)) : nullptr;
}

void KLAnimPathParser::removePath(const std::string& name)
{
    if (!_paths)
        return;
    Ref* path = _paths->objectForKey(name);
    if (!path)
        return;
    path->retain();
    _paths->removeObjectForKey(name);
    _pathList->removeObject(path);
    path->release();
}

void KLAnimPathParser::removeAllPaths()
{
    if (_paths)
        _paths->removeAllObjects();
    while (_pathList && _pathList->count() > 0)
        _pathList->removeObject(_pathList->getObjectAtIndex(_pathList->count() - 1));
}

} // namespace kiln::extension::skeleton

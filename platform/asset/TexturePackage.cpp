/*
 * Turns each distinct texture path into one entry of a unique name and the file's bytes. add()
 * answers repeated requests from names_ and otherwise checks the folder, picks a name, then reads
 * or converts the file.
 */
#include "platform/asset/TexturePackage.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/FileAccess.h"
#include "platform/asset/ImageFile.h"

#include <QBuffer>

#include <algorithm>

namespace asset {

namespace {

QByteArray pngBytes(const std::filesystem::path &file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ImageFile::read(file).save(&buffer, "PNG"))
        throw AssetError(file, "cannot convert texture to PNG");
    return bytes;
}

} // namespace

std::string TexturePackage::add(const std::filesystem::path &file)
{
    if (auto it = names_.find(file); it != names_.end())
        return it->second;
    if (!model_.contains(file))
        throw AssetError(file, "texture lies outside the model folder");
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The extension decides, not the content.
    const bool convert = pngOrJpegOnly_ && extension != ".png" && extension != ".jpg" && extension != ".jpeg";
    if (convert)
        extension = ".png";
    std::string stem;
    for (char c : file.stem().string())
        stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    std::string name = folder_ + "/" + stem + extension;
    // insert() both tests and reserves a name: a second "wood.png" from another folder becomes
    // "wood_2.png".
    for (int n = 2; !taken_.insert(name).second; ++n)
        name = folder_ + "/" + stem + "_" + std::to_string(n) + extension;
    // names_ is filled only after this succeeds, so a file whose reading throws is tried again on
    // the next call.
    entries_.emplace_back(name, convert ? pngBytes(file) : readFileBytes(file));
    return names_[file] = name;
}

} // namespace asset

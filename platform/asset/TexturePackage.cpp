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
    if (auto it = m_names.find(file); it != m_names.end())
        return it->second;
    if (!m_model.contains(file))
        throw AssetError(file, "texture lies outside the model folder");
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool convert = m_pngOrJpegOnly && extension != ".png" && extension != ".jpg" && extension != ".jpeg";
    if (convert)
        extension = ".png";
    std::string stem;
    for (char c : file.stem().string())
        stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    std::string name = m_folder + "/" + stem + extension;
    for (int n = 2; !m_taken.insert(name).second; ++n)
        name = m_folder + "/" + stem + "_" + std::to_string(n) + extension;
    m_entries.emplace_back(name, convert ? pngBytes(file) : readFileBytes(file));
    return m_names[file] = name;
}

} // namespace asset

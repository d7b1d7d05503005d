// schema_input.cpp: the one-pass reader.
#include "fdpreserve/schema_input.h"

#include "schema/line_reader.h"
#include "schema/list_writers.h"
#include "schema/section_parser.h"

namespace {

// Reads both sections into `schema`; on a failure sets its status and stops.
template <bool kParse>
void read_sections(std::istream& in, const LineSink& sink,
                   SchemaInput* schema) {
  LineReader reader;
  reader.in = &in;
  if (read_components<kParse>(&reader, sink, schema)) {
    WholeListWriter list =
        whole_list_writer(&schema->dependencies, &schema->names);
    read_dependencies<kParse>(&reader, sink, &list, &schema->status);
  }
}

}  // namespace

SchemaInput read_schema_input(std::istream& in, const LineSink& sink) {
  SchemaInput schema;
  read_sections<true>(in, sink, &schema);
  return schema;
}

ReadStatus read_schema_lines(std::istream& in, const LineSink& sink) {
  SchemaInput schema;
  read_sections<false>(in, sink, &schema);
  return schema.status;
}

# Patient master maintenance: the full patient form.
ips_module(patient-form-save SOURCE endpoints/03-patient-master-maintenance-and-import/patient-form-save.cpp)
